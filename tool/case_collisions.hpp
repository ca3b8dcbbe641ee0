#pragma once
// Entries whose paths differ only in case. An archive holds them all, but a
// file system that ignores case, as Windows does, holds one of each such
// group: the self-extractor finds the second where the first was written
// and asks before overwriting it. Two directories of that kind merge
// without harm, and are no collision.

#include <cstddef>
#include <vector>

#include "archive/writing/writer.hpp"

namespace vorn {

struct case_collision {
  std::size_t later;    // index of the entry that would land on another
  std::size_t earlier;  // the first entry of that name
};

// In entry order. Paths are compared by Unicode simple case folding
// (tool/case_folding.hpp).
std::vector<case_collision> case_collisions(const std::vector<writer_entry>& entries);

}  // namespace vorn
