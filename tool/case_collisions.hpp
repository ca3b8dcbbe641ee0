#pragma once
// Entries whose paths differ only in the case of their letters. An archive
// holds them all, but a file system that ignores case, as Windows does,
// holds one of each such group: the self-extractor finds the second where
// the first was written and asks before overwriting it.

#include <cstddef>
#include <vector>

#include "archive/writer.hpp"

namespace vorn {

struct case_collision {
  std::size_t later;    // index of the entry that would land on another
  std::size_t earlier;  // the first entry of that name
};

// In entry order. ASCII letters are compared without case; names that
// differ in the case of other letters are rare enough in file names to be
// left to the file system.
std::vector<case_collision> case_collisions(const std::vector<writer_entry>& entries);

}  // namespace vorn
