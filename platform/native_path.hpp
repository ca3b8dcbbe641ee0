#pragma once
// std::filesystem paths to and from the native narrow form that the rest of
// the program speaks (the ANSI code page on Windows, the bytes of the name
// on POSIX). The C++ runtime's own conversions take narrow strings as UTF-8
// on Windows, which would garble every name outside ASCII there.

#include <filesystem>
#include <string>

namespace vorn {

std::filesystem::path path_from_native(const std::string& native);

// Characters the native form cannot hold come out as the system's default
// character, a name no file has.
std::string native_string(const std::filesystem::path& path);

}  // namespace vorn
