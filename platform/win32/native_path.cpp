/*
 * Native strings are UTF-8 here, so both directions convert to or from the path's own UTF-16.
 */
#include "platform/native_path.hpp"

#include "platform/win32/wide_names.hpp"

namespace vorn {

std::filesystem::path path_from_native(const std::string& native) {
  return win32::to_wide(native);
}

std::string native_string(const std::filesystem::path& path) {
  return win32::from_wide(path.native());
}

}  // namespace vorn
