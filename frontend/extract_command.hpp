#pragma once

#include <string>

#include "archive/archive.hpp"
#include "frontend/command_options.hpp"
#include "platform/directory.hpp"

namespace vorn {

// Writes every entry below the target directory; true when the last entry
// attempted succeeded (or none was attempted).
bool cmd_extract(archive_handle& handle, const command_options& options);

// True when a fresh temporary file "chkspc<n>" in `target_directory` (held
// open; false when it is not) could grow by the original size of all
// entries together; the file is removed.
bool check_free_space(const directory_handle& target_directory, const archive_handle& handle);

}  // namespace vorn
