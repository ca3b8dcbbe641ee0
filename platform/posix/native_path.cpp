/*
 * Copies names unchanged both ways: a POSIX path already holds a native string.
 */
#include "platform/native_path.hpp"

namespace vorn {

std::filesystem::path path_from_native(const std::string& native) { return native; }

std::string native_string(const std::filesystem::path& path) { return path.native(); }

}  // namespace vorn
