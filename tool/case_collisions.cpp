/*
 * Finds, in one pass over the entries, those whose case-folded path an earlier entry already has.
 */
#include "tool/case_collisions.hpp"

#include <string>
#include <unordered_map>

#include "tool/case_folding.hpp"

namespace vorn {

std::vector<case_collision> case_collisions(const std::vector<writer_entry>& entries) {
  std::vector<case_collision> collisions;
  std::unordered_map<std::string, std::size_t> first_of;
  for (std::size_t index = 0; index < entries.size(); ++index) {
    // emplace keeps the first index on a repeat, so files A, a, a give {1,0} and {2,0}.
    const auto [found, inserted] = first_of.emplace(fold_case(entries[index].path), index);
    if (!inserted && !(entries[index].is_dir && entries[found->second].is_dir)) {
      collisions.push_back({index, found->second});
    }
  }
  return collisions;
}

}  // namespace vorn
