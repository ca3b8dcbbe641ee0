#pragma once
// The progress line of a walk over catalogue entries (vorn extract, vorn
// test): the bytes of the entries done, and of the current one the share
// of its data that the library reports consumed.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive.hpp"
#include "tool/progress_bar.hpp"

namespace vorn {

class entries_progress {
 public:
  // `bar` may hold nothing: then nothing is drawn.
  entries_progress(std::optional<progress_bar>& bar, const std::vector<const entry_record*>& entries);

  // The current entry, before the library is called for it.
  void begin(const entry_record& entry);
  // Once it is done with, whatever the outcome.
  void end();

  // What the library's calls take: null when nothing is drawn.
  progress_fn function() const { return bar_ ? &report : nullptr; }
  void* user_data() { return this; }

 private:
  static void report(unsigned permille, void* user_data);

  progress_bar* bar_;
  std::uint64_t total_ = 0;
  std::uint64_t done_ = 0;  // of the entries before the current one
  std::uint32_t size_ = 0;  // of the current one
  std::string name_;
};

}  // namespace vorn
