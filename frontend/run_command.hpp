#pragma once

#include "archive/archive.hpp"
#include "frontend/command_options.hpp"

namespace vorn {

// Runs `command` on the open archive. The library's calls report memory that
// runs out as ERR_NO_MEMORY; where it runs out in the command itself, the
// command ends with that failure, reported under the archive's name.
bool run_command(command_fn command, archive_handle& handle, const command_options& options);

}  // namespace vorn
