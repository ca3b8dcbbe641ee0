/*
 * Flattens a directory tree into a sorted map, so that two snapshots compare with plain equality.
 */
#include "tests/support/tree_snapshot.hpp"

#include "tests/support/temp_dir.hpp"

namespace vorn::testing {

std::map<std::string, std::string> tree_snapshot(const std::filesystem::path& top) {
  std::map<std::string, std::string> found;
  for (const auto& item : std::filesystem::recursive_directory_iterator(top)) {
    const std::string relative = item.path().lexically_relative(top).generic_string();
    // Asked first, because is_regular_file follows links: a link to a file would be recorded as
    // that file's bytes.
    if (item.is_symlink()) {
      found[relative] = "link to " + std::filesystem::read_symlink(item.path()).string();
    } else if (item.is_regular_file()) {
      found[relative] = read_file(item.path());
    } else {
      found[relative] = "directory";
    }
  }
  return found;
}

}  // namespace vorn::testing
