#pragma once
// What a command that reads an archive works on: the archive, opened, and
// the entries that the command line's PATTERNs and exclusions choose.

#include <optional>
#include <vector>

#include "archive/archive.hpp"
#include "tool/command_line.hpp"
#include "tool/opened_archive.hpp"

namespace vorn {

class chosen_archive {
 public:
  // Reads the exclusions first, then opens the archive, then chooses; what
  // fails on the way is reported, and the archive is not ready then.
  explicit chosen_archive(const tool_options& options);

  bool ready() const { return entries_.has_value(); }
  // Only once ready.
  const opened_archive& archive() const { return *archive_; }
  archive_handle& handle() const { return *archive_->handle(); }
  const std::vector<const entry_record*>& entries() const { return *entries_; }

 private:
  std::optional<opened_archive> archive_;
  std::optional<std::vector<const entry_record*>> entries_;
};

}  // namespace vorn
