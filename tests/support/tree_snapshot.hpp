#pragma once
// What a directory tree holds, for comparing before and after.

#include <filesystem>
#include <map>
#include <string>

namespace vorn::testing {

// Every file's bytes, every link's target ("link to ...") and every
// directory ("directory") below `top`, by '/'-separated relative path.
std::map<std::string, std::string> tree_snapshot(const std::filesystem::path& top);

}  // namespace vorn::testing
