#pragma once
// Path strings: UTF-8 bytes whose only separator is '\'. Nothing here
// normalises a path; '.', '..', repeated separators and case stay as they are.

#include <string>

namespace vorn {

std::string path_join(const std::string& directory, const std::string& name);
std::string path_basename(const std::string& path);
std::string path_dirname(const std::string& path);
// True when the path exists as a directory on return; creates missing
// ancestors from the top down.
bool make_dirs(const std::string& path);

}  // namespace vorn
