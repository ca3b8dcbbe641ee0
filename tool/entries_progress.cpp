/*
 * Turns the permille reports for single entries into one byte count across the whole selection,
 * which holds only if begin, the reports and end follow that order for each entry.
 */
#include "tool/entries_progress.hpp"

#include <algorithm>

#include "platform/paths.hpp"

namespace vorn {

entries_progress::entries_progress(std::optional<progress_bar>& bar,
                                   const std::vector<const entry_record*>& entries)
    : bar_(bar ? &*bar : nullptr) {
  for (const entry_record* entry : entries) total_ += entry->original_size;
}

void entries_progress::begin(const entry_record& entry) {
  size_ = entry.original_size;
  if (bar_ == nullptr) return;
  name_ = path_join(entry.dir, entry.name);
  bar_->update(done_, total_, name_);
}

void entries_progress::end() {
  done_ += size_;
  size_ = 0;
  if (bar_ != nullptr) bar_->update(done_, total_, name_);
}

void entries_progress::report(unsigned permille, void* user_data) {
  auto& progress = *static_cast<entries_progress*>(user_data);
  // Widened first, as a 32-bit size times 1000 can overflow: 3,000,000,000 bytes at 500 permille
  // give 1,500,000,000.
  const std::uint64_t share = std::uint64_t{progress.size_} * std::min(permille, 1000u) / 1000;
  progress.bar_->update(progress.done_ + share, progress.total_, progress.name_);
}

}  // namespace vorn
