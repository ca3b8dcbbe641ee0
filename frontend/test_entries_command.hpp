#pragma once

#include "archive/archive.hpp"
#include "frontend/command_options.hpp"

namespace vorn {

// Decodes every entry and checks its CRC-32, writing nothing; true when no
// entry failed. Only a CRC failure can be passed over, and only with force.
bool cmd_test(archive_handle& handle, const command_options& options);

}  // namespace vorn
