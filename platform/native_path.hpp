#pragma once
// std::filesystem paths to and from the native narrow form that the rest of
// the program speaks: UTF-8 on every system, on Windows converted straight
// to and from the system's UTF-16 names, which it holds exactly (a lone
// surrogate included). The C++ runtime's own conversions of narrow strings
// on Windows go through a code page, which would garble names outside it.

#include <filesystem>
#include <string>

namespace vorn {

std::filesystem::path path_from_native(const std::string& native);
std::string native_string(const std::filesystem::path& path);

}  // namespace vorn
