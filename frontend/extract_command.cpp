#include "frontend/extract_command.hpp"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "archive/console_name.hpp"
#include "archive/extraction.hpp"
#include "archive/output_file.hpp"
#include "archive/result_code.hpp"
#include "archive/write_ahead.hpp"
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

bool cmd_extract(archive_handle& handle, const command_options& options) {
  const std::string target = options.has_dir ? options.dir : std::string();
  if (handle.entries.empty()) return true;
  // A failure shows in the probe or in the entries.
  errno = 0;
  const int make_error = make_dirs(target) ? 0 : errno;
  extraction step(handle, target);
  if (!options.force) {
    const int room = check_free_space(step.target(),
                                      make_error != 0 ? make_error : step.target_error(), handle);
    if (room != OK) {
      report_error(room, target.empty() ? ".\\" : target);
      return false;
    }
  }

  overwrite_question question(options.yes_all);
  write_ahead ahead(handle);
  if (ahead.writing()) step.leave_made_directories_unlooked();
  const progress_fn progress = options.quiet ? nullptr : unpack_progress;
  int last_result = OK;
  // Whether any entry attempted failed: with force the run goes on after a
  // failure, and still fails in the end.
  bool any_failed = false;
  const auto attempted = [&](int result) {
    last_result = result;
    if (result != OK) any_failed = true;
  };
  const auto ends_the_run = [&options](int result) {
    return result != OK && (!options.force || result == ERR_CORRUPT || result == ERR_NO_MEMORY);
  };
  // An entry's outcome as it is printed: its failure, or the newline that
  // ends its progress line.
  const auto report = [&](int result, const std::string& relative) {
    attempted(result);
    if (result != OK) {
      report_error(result, path_join(target, relative));
    } else if (!options.quiet) {
      std::putchar('\n');
    }
  };

  const std::vector<entry_record>& entries = handle.entries;
  std::size_t next = 0;  // the entry the walk goes on with
  // The entry a writer could not make: extracted on this thread at its turn.
  std::size_t redone = entries.size();
  // The outcomes of the entries written ahead, in turn: all of them, or
  // until one more may be started. One that ends the run undoes those after
  // it; false then. One a writer could not make undoes those after it too,
  // and sends the walk back to it.
  const auto take_owed = [&](bool all) {
    while (ahead.owed() && (all || ahead.full())) {
      const write_ahead::outcome taken = ahead.take_oldest(progress);
      // The directories held are let go first: on Windows one held cannot
      // be removed.
      if (taken.redo) {
        step.release_directory();
        ahead.abandon();
        if (taken.short_of_resources) ahead.stop_writing();
        redone = next = static_cast<std::size_t>(taken.entry - entries.data());
        return true;
      }
      report(taken.result, taken.relative);
      if (ends_the_run(last_result)) {
        step.release_directory();
        ahead.abandon();
        return false;
      }
    }
    return true;
  };

  while (!ends_the_run(last_result)) {
    if (next == entries.size()) {
      if (!ahead.owed() || !take_owed(true)) break;
      continue;
    }
    const std::size_t index = next++;
    const entry_record& entry = entries[index];
    const bool may_start = index != redone;
    // While outcomes are owed, nothing is made on disk, printed or asked
    // before them.
    destination found = step.prepare(entry, options.keep_paths != 0, !ahead.owed());
    if (found == destination::free && ahead.owed() && entry.is_dir) {
      // Made now, for the entries in it, and undone should one owed end the run.
      const int made = step.extract(entry, nullptr, nullptr);
      ahead.add_made(step, entry, made);
      if (!take_owed(made != OK)) break;
      continue;
    }
    if ((found == destination::free || found == destination::unlooked) && may_start &&
        ahead.start(step, entry, progress ? console_name(step.relative()) : std::string())) {
      if (!take_owed(false)) break;
      continue;
    }
    if (ahead.owed()) {
      if (!take_owed(true)) break;
      if (next <= index) continue;  // back to an entry before this one
      found = step.prepare(entry, options.keep_paths != 0);
    }
    if (found == destination::unlooked) found = step.look();
    const std::string entry_path = path_join(entry.dir, entry.name);
    if (found == destination::refused) {
      report_named(entry_path, "Unsafe path refused.");
      attempted(ERR_PERMISSION);
      continue;
    }
    if (found == destination::directory_failed) {
      report_error(ERR_CANT_WRITE, entry.dir);
      attempted(ERR_CANT_WRITE);
      continue;
    }
    if (found == destination::file && !question.allows_overwrite(entry_path)) continue;

    std::string display = console_name(step.relative());
    report(step.extract(entry, progress, display.data()), step.relative());
  }
  return !any_failed;
}

}  // namespace vorn
