/*
 * Chains three steps, each needing the one before, and leaves entries_ unset, so ready() is false,
 * on an early return.
 */
#include "tool/chosen_archive.hpp"

#include "tool/entry_selection.hpp"

namespace vorn {

chosen_archive::chosen_archive(const tool_options& options) {
  std::optional<entry_selection> selection = selection_of(options);
  if (!selection) return;
  archive_.emplace(options.archive);
  if (archive_->handle() == nullptr) return;
  entries_ = selected_entries(*archive_->handle(), *selection, archive_->name());
}

}  // namespace vorn
