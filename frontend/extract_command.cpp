#include "frontend/extract_command.hpp"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "archive/console_name.hpp"
#include "archive/extraction/extraction_run.hpp"
#include "archive/output_file.hpp"
#include "archive/result_code.hpp"
#include "frontend/overwrite_question.hpp"
#include "frontend/progress.hpp"
#include "frontend/report_error.hpp"
#include "platform/file.hpp"
#include "platform/paths.hpp"

namespace vorn {

namespace {

constexpr int PROBE_NAME_COUNT = 1000;

// What a failure to make the probe tells: the system's refusal to let us
// write there, as an open refused would be, or else no room.
int probe_refusal(int error_number) {
  return open_error_code(error_number) == ERR_PERMISSION ? ERR_PERMISSION : ERR_DISK_FULL;
}

}  // namespace

int check_free_space(const directory_handle& target_directory, int target_error,
                     const archive_handle& handle) {
  if (!target_directory.is_open()) return probe_refusal(target_error);
  // An entry that declares more than its data can decode to is refused
  // before it takes any room.
  std::uint64_t total = 0;
  for (const entry_record& entry : handle.entries) {
    if (declared_size_possible(entry)) total += entry.original_size;
  }

  // Made exclusively: a name that appeared meanwhile, or a dangling link,
  // is passed over rather than followed or truncated.
  output_file probe;
  bool opened = false;
  int open_error = 0;
  for (int number = 0; number < PROBE_NAME_COUNT && !opened; ++number) {
    const std::string probe_name = "chkspc" + std::to_string(number);
    file_status status;
    if (target_directory.status(probe_name, status) == 0) continue;
    opened = probe.open(target_directory, probe_name, placement::at_free_name);
    if (!opened) open_error = errno;
  }
  if (!opened) return probe_refusal(open_error);
  const bool room = probe.file().can_extend(total);
  probe.discard();
  return room ? OK : ERR_DISK_FULL;
}

namespace {

// The self-extractor's side of a run: its question, its progress line and
// its messages. A failure ends the run, unless with force, where only
// damaged data or a want of memory do.
class stub_extraction final : public extraction_client {
 public:
  stub_extraction(const command_options& options, const std::string& target)
      : options_(options), target_(target), question_(options.yes_all) {}

  bool allows_overwrite(const entry_record& entry) override {
    return question_.allows_overwrite(path_join(entry.dir, entry.name));
  }

  void progress(const entry_record& /*entry*/, const std::string& relative,
                unsigned permille) override {
    if (!options_.quiet) unpack_progress(permille, console_name(relative).data());
  }

  // An entry's failure, or the newline that ends its progress line.
  bool report(const entry_outcome& outcome) override {
    const entry_record& entry = outcome.entry;
    if (outcome.fate == entry_fate::skipped) {
      any_skipped_ = true;
      return true;
    }
    if (outcome.fate == entry_fate::refused || outcome.fate == entry_fate::unsafe_link) {
      report_named(path_join(entry.dir, entry.name), "Unsafe path refused.");
    } else if (outcome.fate == entry_fate::unmade) {
      report_error(outcome.result, entry.dir);
    } else if (entry.is_link && outcome.fate == entry_fate::failed && outcome.system_error != 0) {
      report_named(path_join(target_, outcome.relative), "The system refused the symbolic link.");
    } else if (outcome.result != OK) {
      report_error(outcome.result, path_join(target_, outcome.relative));
    } else if (!options_.quiet) {
      std::putchar('\n');
    }
    if (outcome.result == OK) return true;
    any_failed_ = true;
    return options_.force && outcome.result != ERR_CORRUPT && outcome.result != ERR_NO_MEMORY;
  }

  // Whether any entry attempted failed: with force the run goes on after a
  // failure, and still fails in the end.
  bool any_failed() const { return any_failed_; }
  // Whether a file at an entry's name was kept, the answer to its question n.
  bool any_skipped() const { return any_skipped_; }

 private:
  const command_options& options_;
  const std::string& target_;
  overwrite_question question_;
  bool any_failed_ = false;
  bool any_skipped_ = false;
};

}  // namespace

extraction_outcome extract_entries(archive_handle& handle, const command_options& options) {
  const std::string target = options.has_dir ? options.dir : std::string();
  if (handle.entries.empty()) return {true, false};
  // A failure shows in the probe or in the entries.
  errno = 0;
  const int make_error = make_dirs(target) ? 0 : errno;
  stub_extraction client(options, target);
  extraction_policy policy;
  policy.keep_paths = options.keep_paths;
  extraction_run run(handle, target, policy, client);
  if (!options.force) {
    const int room = check_free_space(run.target(),
                                      make_error != 0 ? make_error : run.target_error(), handle);
    if (room != OK) {
      report_error(room, target.empty() ? ".\\" : target);
      return {false, false};
    }
  }
  run.run();
  return {!client.any_failed(), client.any_skipped()};
}

bool cmd_extract(archive_handle& handle, const command_options& options) {
  return extract_entries(handle, options).succeeded;
}

}  // namespace vorn
