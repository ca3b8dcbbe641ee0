#pragma once
// The directories an archive's entries make, by their paths in the
// archive: every directory entry's and every directory an entry lies in.
// A link to a directory is made as such where the system tells the two
// kinds of link apart, and what a link's target is, is known from here
// before anything it points to is extracted.

#include <string>
#include <vector>

#include "archive/archive.hpp"

namespace vorn {

class archive_directories {
 public:
  explicit archive_directories(const std::vector<entry_record>& entries);

  // True when `target` (internal form, relative), read from the directory
  // that the link entry `link` lies in, names one of them or the top, where
  // the archive is extracted. A target that climbs above the top names none.
  bool holds_target_of(const entry_record& link, const std::string& target) const;

 private:
  std::vector<std::string> paths_;  // sorted, each once
};

}  // namespace vorn
