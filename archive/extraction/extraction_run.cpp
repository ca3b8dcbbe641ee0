#include "archive/extraction/extraction_run.hpp"

#include <algorithm>

#include "archive/extraction/write_ahead.hpp"
#include "archive/reading/link_target.hpp"
#include "archive/result_code.hpp"
#include "archive/safe_path.hpp"

namespace vorn {

// The entries of a run by their turn: the whole catalogue, or those chosen.
class extraction_run::turns {
 public:
  explicit turns(const std::vector<entry_record>& all) : all_(all.data()), count_(all.size()) {}
  explicit turns(const std::vector<const entry_record*>& chosen)
      : chosen_(chosen.data()), count_(chosen.size()) {}

  std::size_t size() const { return count_; }
  const entry_record& operator[](std::size_t turn) const {
    return chosen_ != nullptr ? *chosen_[turn] : all_[turn];
  }

 private:
  const entry_record* all_ = nullptr;
  const entry_record* const* chosen_ = nullptr;
  std::size_t count_;
};

extraction_run::extraction_run(archive_handle& handle, const std::string& target_directory,
                               const extraction_policy& policy, extraction_client& client)
    : handle_(handle), policy_(policy), client_(client), step_(handle, target_directory) {
  if (policy.keep_paths) step_.strip_components(policy.strip_components);
}

void extraction_run::run() { run_turns(turns(handle_.entries)); }

void extraction_run::run(const std::vector<const entry_record*>& entries) {
  run_turns(turns(entries));
}

void extraction_run::run_turns(const turns& entries) {
  write_ahead ahead(handle_);
  if (ahead.writing()) step_.leave_made_directories_unlooked();
  std::size_t next = 0;  // the entry the run goes on with
  // The entry a writer could not make: extracted here at its turn.
  std::size_t redone = entries.size();

  // Takes the outcomes owed: all of them, or until one more may start.
  // False when one ends the run.
  const auto take_owed = [&](bool all) {
    while (ahead.owed() && (all || ahead.full())) {
      const write_ahead::outcome taken = ahead.take_oldest();
      const write_outcome& written = taken.written;
      // The directories held go before the entries after this one: on
      // Windows a directory held cannot be removed.
      if (written.fallback.rung() != fallback::none) {
        step_.release_directory();
        ahead.abandon();
        if (written.fallback.rung() == fallback::alone) ahead.stop_writing();
        redone = next = taken.turn;
        return true;
      }
      for (const unsigned permille : written.progress) {
        client_.progress(*taken.entry, taken.relative, permille);
      }
      const entry_fate fate = written.result == OK ? entry_fate::extracted : entry_fate::failed;
      if (!client_.report({*taken.entry, taken.relative, fate, written.result, false,
                           written.system_error, lies_in_target(taken.relative)})) {
        step_.release_directory();
        ahead.abandon();
        return false;
      }
    }
    return true;
  };

  for (bool going = true; going;) {
    if (next == entries.size()) {
      if (!ahead.owed() || !take_owed(true)) break;
      continue;
    }
    const std::size_t turn = next++;
    const entry_record& entry = entries[turn];
    const bool passed_over =
        policy_.keep_paths && stripped_away(entry, policy_.strip_components);
    if (entry.is_link || passed_over) {
      // Never written ahead: it waits for every outcome owed.
      if (ahead.owed()) {
        if (!take_owed(true)) break;
        if (next <= turn) continue;  // back to an entry before this one
      }
      static const std::string nothing_left;
      going = passed_over ? client_.report({entry, nothing_left, entry_fate::passed_over, OK,
                                            false, 0, false})
                          : take_link(entry);
      continue;
    }
    // While outcomes are owed, nothing is made on disk before them.
    destination found = step_.prepare(entry, policy_.keep_paths, !ahead.owed());
    if (found == destination::free && entry.is_dir && ahead.owed()) {
      // Made now, for the entries in it, and undone should one owed end the run.
      const int made = step_.extract(entry, nullptr, nullptr);
      ahead.add_made(step_, entry, turn, made);
      if (!take_owed(made != OK)) break;
      continue;
    }
    const bool free = found == destination::free || found == destination::unlooked;
    if (free && turn != redone && !(policy_.refuse_cut_short && data_cut_short(handle_, entry)) &&
        ahead.start(step_, entry, turn)) {
      if (!take_owed(false)) break;
      continue;
    }
    if (ahead.owed()) {
      if (!take_owed(true)) break;
      if (next <= turn) continue;  // back to an entry before this one
      // The writers make files at free names only, so only a free name may
      // have changed meanwhile, and a directory that was not to be made.
      if (found == destination::unmade) {
        found = step_.prepare(entry, policy_.keep_paths);
      } else if (free && step_.reached()) {
        found = step_.look();
      }
    }
    if (found == destination::unlooked) found = step_.look();
    going = settle(entry, found);
  }
}

bool extraction_run::take_link(const entry_record& entry) {
  link_read_ = read_link_target(handle_, entry, link_target_);
  std::replace(link_target_.begin(), link_target_.end(), '/', '\\');
  const std::string relative =
      entry_relative_path(entry, policy_.keep_paths, policy_.strip_components);
  if (link_read_ == OK && !policy_.outside_links_allowed && is_safe_entry_path(relative) &&
      !is_safe_link_target(relative, link_target_)) {
    return client_.report(
        {entry, relative, entry_fate::unsafe_link, ERR_PERMISSION, false, 0, false});
  }
  destination found = step_.prepare(entry, policy_.keep_paths);
  if (found == destination::unlooked) found = step_.look();
  return settle(entry, found);
}

bool extraction_run::settle(const entry_record& entry, destination found) {
  replacing_ = found == destination::file;
  if (found == destination::refused) return report(entry, entry_fate::refused, ERR_PERMISSION);
  if (found == destination::directory_failed) {
    return report(entry, entry_fate::unmade, ERR_CANT_WRITE);
  }
  // A link entry takes a link's place as a file's, whatever it points to.
  if (entry.is_link && found == destination::directory && step_.link_at_name()) {
    found = destination::file;
  }
  if (entry.is_dir) {
    // A directory there already is the entry's as it stands.
    if (found == destination::directory && !step_.link_at_name()) {
      return report(entry, entry_fate::already_there, OK);
    }
    if (found != destination::free) return report(entry, entry_fate::in_the_way, ERR_CANT_WRITE);
  } else if (found == destination::directory) {
    return report(entry, entry_fate::in_the_way, ERR_PERMISSION);
  } else if (found == destination::file) {
    switch (policy_.existing) {
      case existing_file::ask:
        if (!client_.allows_overwrite(entry)) return report(entry, entry_fate::skipped, OK);
        break;
      case existing_file::replace: break;
      case existing_file::keep: return report(entry, entry_fate::already_there, OK);
      case existing_file::stop:
        report(entry, entry_fate::stopped, OK);
        return false;
    }
  }
  if (!entry.is_dir && policy_.refuse_cut_short && data_cut_short(handle_, entry)) {
    return report(entry, entry_fate::cut_short, ERR_CORRUPT);
  }
  if (entry.is_link) {
    // Its progress is that of its data, read whole before the link is made.
    client_.progress(entry, step_.relative(), 0);
    const int made = make_link(entry, found == destination::file);
    if (made == OK) client_.progress(entry, step_.relative(), 1000);
    return report(entry, made == OK ? entry_fate::extracted : entry_fate::failed, made);
  }
  extracting_ = &entry;
  const int result = step_.extract(entry, report_progress, this);
  extracting_ = nullptr;
  return report(entry, result == OK ? entry_fate::extracted : entry_fate::failed, result);
}

int extraction_run::make_link(const entry_record& entry, bool replace) {
  if (link_read_ != OK) return link_read_;
  bool to_directory = false;
  if (links_know_their_kind()) {
    if (!directories_) directories_.emplace(handle_.entries);
    to_directory = directories_->holds_target_of(entry, link_target_);
  }
  return step_.make_link(entry, link_target_, to_directory, replace);
}

bool extraction_run::report(const entry_record& entry, entry_fate fate, int result) {
  return client_.report({entry, step_.relative(), fate, result, step_.link_at_name(),
                         step_.system_error(), step_.refused_in_target() && !replacing_});
}

void extraction_run::report_progress(unsigned permille, void* run) {
  auto& self = *static_cast<extraction_run*>(run);
  self.client_.progress(*self.extracting_, self.step_.relative(), permille);
}

}  // namespace vorn
