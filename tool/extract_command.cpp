#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "archive/console_name.hpp"
#include "archive/extraction/extraction_run.hpp"
#include "archive/result_code.hpp"
#include "archive/safe_path.hpp"
#include "platform/file.hpp"
#include "platform/paths.hpp"
#include "platform/print.hpp"
#include "platform/text.hpp"
#include "tool/chosen_archive.hpp"
#include "tool/entries_progress.hpp"
#include "tool/entry_listing.hpp"
#include "tool/opened_archive.hpp"
#include "tool/read_commands.hpp"
#include "tool/report.hpp"
#include "tool/standard_output.hpp"

namespace vorn {

namespace {

enum class result : std::uint8_t { extracted, already_there, passed_over, failed, stopped };

// Why the target directory could not be made: a file on its way, or what
// the system said.
std::string target_refusal(const std::string& target) {
  // Saved first, since the stat_path calls below may overwrite errno.
  const int error = errno;
  // For a target a\b\c the prefixes a, a\b and a\b\c are looked at in turn; on the last, end is
  // npos and substr gives the whole path.
  for (std::size_t end = target.find('\\'); ; end = target.find('\\', end + 1)) {
    file_status status;
    if (stat_path(target.substr(0, end), status) == 0 && (status.mode & MODE_DIRECTORY) == 0) {
      return system_reason(ENOTDIR);
    }
    if (end == std::string::npos) break;
  }
  return system_reason(error != 0 ? error : EACCES);
}

// vorn's side of a run: its progress line, its messages and its counts.
class tool_extraction final : public extraction_client {
 public:
  tool_extraction(const opened_archive& archive, const std::string& target,
                  const tool_options& options, entries_progress& progress)
      : archive_(archive), target_(target), options_(options), progress_(progress) {}

  // Never asked: a file already there is settled by the policy.
  bool allows_overwrite(const entry_record& /*entry*/) override { return false; }

  void progress(const entry_record& entry, const std::string& /*relative*/,
                unsigned permille) override {
    begin(entry);
    if (const progress_fn draw = progress_.function()) draw(permille, progress_.user_data());
  }

  bool report(const entry_outcome& outcome) override {
    begin(outcome.entry);
    if (refuses_every_entry(outcome)) {
      progress_.end();
      target_refusal_ = outcome.system_error;
      return false;
    }
    const result counted = settled(outcome);
    progress_.end();
    begun_ = nullptr;
    ++counts_[static_cast<std::size_t>(counted)];
    if (counted == result::extracted && outcome.entry.is_dir) {
      made_directories_.push_back(&outcome.entry);
    }
    return counted != result::stopped && !standard_output_failed();
  }

  // The directories made get their times and exact permission bits once
  // everything is written into them, the deepest first.
  void finish_directories(extraction_run& run) const {
    for (auto made = made_directories_.rbegin(); made != made_directories_.rend(); ++made) {
      run.restore_directory(**made);
    }
  }

  std::size_t count(result counted) const { return counts_[static_cast<std::size_t>(counted)]; }
  // The error number with which the target refused the first entry to be
  // made in it, before any was: the run ended there. 0 otherwise.
  int target_refusal() const { return target_refusal_; }
  // The target path of the entry reported last, ready to print.
  const std::string& last_target() const { return target_path_; }

 private:
  // The progress line takes each entry once, at its turn.
  void begin(const entry_record& entry) {
    if (begun_ == &entry) return;
    begun_ = &entry;
    progress_.begin(entry);
  }

  // The target itself refuses to be written, and nothing was written into
  // it: every entry would fail alike, so the first one ends the run.
  bool refuses_every_entry(const entry_outcome& outcome) const {
    const int error = outcome.system_error;
    return outcome.refused_in_target && count(result::extracted) == 0 &&
           (error == EACCES || error == EPERM || error == EROFS);
  }

  result settled(const entry_outcome& outcome) {
    const entry_record& entry = outcome.entry;
    if (outcome.fate == entry_fate::passed_over) return result::passed_over;
    target_path_ = console_name(path_join(target_, outcome.relative));
    if (outcome.fate == entry_fate::refused) {
      // A path that would leave the target is named as the entry names it.
      if (!is_safe_entry_path(outcome.relative)) {
        report_cannot("extract", console_name(outcome.relative),
                      "an unsafe path (absolute, with '..', a ':', a device name or a control character)");
        return result::failed;
      }
      return failed("a symbolic link stands on its way");
    }
    if (outcome.fate == entry_fate::unsafe_link) {
      return failed("a symbolic link whose target is absolute or leads outside the directory "
                    "(--allow-outside-links makes it)");
    }
    const bool link = outcome.link_at_name;
    switch (outcome.fate) {
      case entry_fate::extracted: return written(entry);
      case entry_fate::already_there:
      case entry_fate::skipped: return result::already_there;
      case entry_fate::stopped:
        report_failure(target_path_,
                       "already exists; --overwrite replaces it, --skip-existing keeps it");
        return result::stopped;
      case entry_fate::unmade:
        return failed(outcome.system_error != 0
                          ? "its directory cannot be made: " + system_reason(outcome.system_error)
                          : "its directory cannot be made");
      case entry_fate::in_the_way:
        if (entry.is_dir != 0) {
          return failed(link ? "a symbolic link stands there" : "a file stands there");
        }
        return failed(link ? "a symbolic link to a directory stands there"
                           : "a directory stands there");
      case entry_fate::cut_short: return failed(CUT_SHORT);
      default:
        if (entry.is_link && outcome.system_error != 0) {
          report_cannot("make the symbolic link", target_path_, system_reason(outcome.system_error));
          return result::failed;
        }
        return failed(reason_of(outcome));
    }
  }

  result failed(const std::string& reason) const {
    report_cannot("extract", target_path_, reason);
    return result::failed;
  }

  result written(const entry_record& entry) const {
    if (options_.talk == verbosity::verbose) {
      erase_progress_line();
      print_text(stdout, entry_display_name(entry) + "\n");
    }
    return result::extracted;
  }

  // The codecs give several codes for data that do not decode, and the same
  // codes come from other failures; a test of the entry tells which it
  // was, so that damaged data get the words vorn test gives them.
  std::string reason_of(const entry_outcome& outcome) const {
    if (outcome.system_error != 0) return system_reason(outcome.system_error);
    const int code = outcome.result;
    if (code == ERR_CRC || code == ERR_CORRUPT || code == ERR_UNKNOWN) {
      const entry_test tested = test_entry(*archive_.handle(), outcome.entry, nullptr, nullptr);
      if (tested.result != OK) return tested.wrong_size ? DAMAGED_SIZE : DAMAGED_DATA;
    }
    return result_reason(code);
  }

  const opened_archive& archive_;
  const std::string& target_;
  const tool_options& options_;
  entries_progress& progress_;
  const entry_record* begun_ = nullptr;  // the entry the progress line took last
  std::string target_path_;
  std::size_t counts_[5] = {};
  int target_refusal_ = 0;
  // Not owned: the records must live until finish_directories has run.
  std::vector<const entry_record*> made_directories_;
};

extraction_policy policy_of(const tool_options& options) {
  extraction_policy policy;
  policy.existing = options.existing == existing_files::overwrite ? existing_file::replace
                    : options.existing == existing_files::skip    ? existing_file::keep
                                                                  : existing_file::stop;
  policy.refuse_cut_short = true;
  policy.outside_links_allowed = options.allow_outside_links;
  policy.strip_components = options.strip_components;
  return policy;
}

std::string counted(std::size_t count, const char* what) {
  return std::to_string(count) + " " + what;
}

}  // namespace

int run_extract_command(const tool_options& options) {
  const chosen_archive chosen(options);
  if (!chosen.ready()) return EXIT_FAILED;
  const opened_archive& archive = chosen.archive();
  const std::string target = from_native(options.target_directory);
  errno = 0;
  if (!chosen.entries().empty() && !make_dirs(target)) {
    report_cannot("extract into", options.target_directory, target_refusal(target));
    return EXIT_FAILED;
  }
  std::optional<progress_bar> bar;
  start_progress(bar, options);
  entries_progress progress(bar, chosen.entries());
  tool_extraction client(archive, target, options, progress);
  extraction_run run(chosen.handle(), target, policy_of(options), client);
  const std::string shown_target = target.empty() ? "." : options.target_directory;
  if (!chosen.entries().empty() && !run.target().is_open()) {
    report_cannot("extract into", shown_target, system_reason(run.target_error()));
    return EXIT_FAILED;
  }
  run.run(chosen.entries());
  client.finish_directories(run);
  bar.reset();
  if (client.target_refusal() != 0) {
    report_cannot("extract into", shown_target, system_reason(client.target_refusal()));
    return EXIT_FAILED;
  }
  const std::size_t extracted = client.count(result::extracted);
  const std::size_t already_there = client.count(result::already_there);
  const std::size_t passed_over = client.count(result::passed_over);
  const std::size_t failed = client.count(result::failed);
  const bool stopped = client.count(result::stopped) != 0;
  if (options.talk != verbosity::quiet) {
    std::string line = without_control_bytes(archive.name()) + ": " +
                       counted(extracted, extracted == 1 ? "entry" : "entries") + " extracted into " +
                       without_control_bytes(shown_target);
    if (already_there != 0) line += ", " + counted(already_there, "already there");
    if (passed_over != 0) line += ", " + counted(passed_over, "passed over");
    if (failed != 0) line += ", " + counted(failed, "failed");
    if (stopped) line += "; stopped at " + client.last_target();
    print_text(stdout, line + "\n");
  }
  if (standard_output_failed()) return EXIT_FAILED;
  return failed == 0 && !stopped && !archive.stub_damaged() ? EXIT_OK : EXIT_INCOMPLETE;
}

}  // namespace vorn
