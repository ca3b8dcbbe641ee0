#pragma once
// The names a directory holds, for the archiver's walk of a tree.

#include <string>
#include <vector>

namespace vorn {

// Fills `names` with what the directory at `path` (internal form, of any
// length) holds, in native form and in no order, "." and ".." left out;
// false with errno set, in the runtime's numbers, when it cannot be listed.
bool list_directory(const std::string& path, std::vector<std::string>& names);

}  // namespace vorn
