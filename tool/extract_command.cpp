#include <cerrno>
#include <cstdio>
#include <vector>

#include "archive/console_name.hpp"
#include "archive/extraction.hpp"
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

enum class outcome : std::uint8_t { extracted, already_there, failed, stopped };

// Why the target directory could not be made: a file on its way, or what
// the system said.
std::string target_refusal(const std::string& target) {
  const int error = errno;
  for (std::size_t end = target.find('\\'); ; end = target.find('\\', end + 1)) {
    file_status status;
    if (stat_path(target.substr(0, end), status) == 0 && (status.mode & MODE_DIRECTORY) == 0) {
      return system_reason(ENOTDIR);
    }
    if (end == std::string::npos) break;
  }
  return system_reason(error != 0 ? error : EACCES);
}

class extraction_run {
 public:
  extraction_run(const opened_archive& archive, std::string target, const tool_options& options,
                 entries_progress& progress)
      : archive_(archive), step_(*archive.handle(), target), target_(std::move(target)),
        options_(options), progress_(progress) {}

  outcome extract(const entry_record& entry) {
    const destination found = step_.prepare(entry, true);
    if (found == destination::refused) {
      report_cannot("extract", console_name(step_.relative()),
                    is_safe_entry_path(step_.relative())
                        ? "a symbolic link stands on its way"
                        : "an unsafe path (absolute, with '..', a ':', a device name or a control character)");
      return outcome::failed;
    }
    target_path_ = console_name(path_join(target_, step_.relative()));
    if (found == destination::directory_failed) {
      const int error = step_.system_error();
      return failed(error != 0 ? "its directory cannot be made: " + system_reason(error)
                               : "its directory cannot be made");
    }
    if (entry.is_dir != 0) {
      if (found == destination::directory && !step_.link_at_name()) return outcome::already_there;
      if (found != destination::free) {
        return failed(step_.link_at_name() ? "a symbolic link stands there" : "a file stands there");
      }
      const int result = step_.extract(entry, progress_.function(), progress_.user_data());
      if (result != OK) return failed(reason_of(entry, result));
      made_directories_.push_back(&entry);
      return written(entry);
    }
    if (found == destination::directory) {
      return failed(step_.link_at_name() ? "a symbolic link to a directory stands there"
                                         : "a directory stands there");
    }
    if (found == destination::file && options_.existing == existing_files::skip) {
      return outcome::already_there;
    }
    if (found == destination::file && options_.existing == existing_files::stop) {
      report_failure(target_path_, "already exists; --overwrite replaces it, --skip-existing keeps it");
      return outcome::stopped;
    }
    if (archive_.cut_short(entry)) return failed(CUT_SHORT);
    const int result = step_.extract(entry, progress_.function(), progress_.user_data());
    if (result != OK) return failed(reason_of(entry, result));
    return written(entry);
  }

  // The directories made get their times and exact permission bits once
  // everything is written into them, the deepest first.
  void finish_directories() {
    for (auto it = made_directories_.rbegin(); it != made_directories_.rend(); ++it) {
      step_.restore_directory(**it);
    }
  }

  const std::string& last_target() const { return target_path_; }

 private:
  outcome failed(const std::string& reason) const {
    report_cannot("extract", target_path_, reason);
    return outcome::failed;
  }

  outcome written(const entry_record& entry) const {
    if (options_.talk == verbosity::verbose) {
      erase_progress_line();
      print_text(stdout, entry_display_name(entry) + "\n");
    }
    return outcome::extracted;
  }

  // The codecs give several codes for data that do not decode, and the same
  // codes come from other failures; a test of the entry tells which it
  // was, so that damaged data get the words vorn test gives them.
  std::string reason_of(const entry_record& entry, int result) const {
    if (step_.system_error() != 0) return system_reason(step_.system_error());
    if (result == ERR_CRC || result == ERR_CORRUPT || result == ERR_UNKNOWN) {
      const entry_test tested = test_entry(*archive_.handle(), entry, nullptr, nullptr);
      if (tested.result != OK) return tested.wrong_size ? DAMAGED_SIZE : DAMAGED_DATA;
    }
    return result_reason(result);
  }

  const opened_archive& archive_;
  extraction step_;
  std::string target_;
  const tool_options& options_;
  entries_progress& progress_;
  std::string target_path_;  // of the entry prepared last, ready to print
  std::vector<const entry_record*> made_directories_;
};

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
  extraction_run run(archive, target, options, progress);
  std::size_t counts[4] = {};
  bool stopped = false;
  for (const entry_record* entry : chosen.entries()) {
    progress.begin(*entry);
    const outcome result = run.extract(*entry);
    progress.end();
    ++counts[static_cast<std::size_t>(result)];
    if (result == outcome::stopped) {
      stopped = true;
      break;
    }
    if (standard_output_failed()) break;
  }
  run.finish_directories();
  bar.reset();
  const std::size_t extracted = counts[static_cast<std::size_t>(outcome::extracted)];
  const std::size_t already_there = counts[static_cast<std::size_t>(outcome::already_there)];
  const std::size_t failed = counts[static_cast<std::size_t>(outcome::failed)];
  if (options.talk != verbosity::quiet) {
    std::string line = without_control_bytes(archive.name()) + ": " +
                       counted(extracted, extracted == 1 ? "entry" : "entries") + " extracted into " +
                       (target.empty() ? "." : without_control_bytes(options.target_directory));
    if (already_there != 0) line += ", " + counted(already_there, "already there");
    if (failed != 0) line += ", " + counted(failed, "failed");
    if (stopped) line += "; stopped at " + run.last_target();
    print_text(stdout, line + "\n");
  }
  if (standard_output_failed()) return EXIT_FAILED;
  return failed == 0 && !stopped && !archive.stub_damaged() ? EXIT_OK : EXIT_INCOMPLETE;
}

}  // namespace vorn
