#include "tool/case_collisions.hpp"

#include <string>
#include <unordered_map>

namespace vorn {

std::vector<case_collision> case_collisions(const std::vector<writer_entry>& entries) {
  std::vector<case_collision> collisions;
  std::unordered_map<std::string, std::size_t> first_of;
  for (std::size_t index = 0; index < entries.size(); ++index) {
    std::string folded = entries[index].path;
    for (char& c : folded) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    const auto [found, inserted] = first_of.emplace(std::move(folded), index);
    if (!inserted) collisions.push_back({index, found->second});
  }
  return collisions;
}

}  // namespace vorn
