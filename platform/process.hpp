#pragma once
// The running program itself.

#include <string>

namespace vorn {

// The full path of the executable file this process was started from, in
// native form (any length), or empty when the system cannot tell.
std::string module_file_name();

}  // namespace vorn
