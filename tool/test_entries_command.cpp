/*
 * Tests the chosen entries one after another, reports those that fail and ends with a summary line
 * unless told to be quiet. A failed entry does not stop the run: it is counted, and that count
 * together with the stub's state decides the exit code. An unusable choice, or output that fails
 * in verbose mode, returns early without a summary.
 */
#include <cstdio>

#include "archive/console_name.hpp"
#include "archive/result_code.hpp"
#include "platform/print.hpp"
#include "tool/chosen_archive.hpp"
#include "tool/entries_progress.hpp"
#include "tool/entry_listing.hpp"
#include "tool/opened_archive.hpp"
#include "tool/read_commands.hpp"
#include "tool/report.hpp"
#include "tool/standard_output.hpp"

namespace vorn {

int run_test_entries_command(const tool_options& options) {
  const chosen_archive chosen(options);
  if (!chosen.ready()) return EXIT_FAILED;
  const opened_archive& archive = chosen.archive();
  archive_handle* handle = &chosen.handle();
  std::optional<progress_bar> bar;
  start_progress(bar, options);
  entries_progress progress(bar, chosen.entries());
  std::size_t failed = 0;
  for (const entry_record* entry : chosen.entries()) {
    // Data cut short would fail their check too, but the cut says more.
    const bool cut = archive.cut_short(*entry);
    progress.begin(*entry);
    // A cut entry is not read at all; ERR_CORRUPT sends it through the same failure branch as the
    // others.
    const entry_test tested = cut ? entry_test{ERR_CORRUPT, false}
                                  : test_entry(*handle, *entry, progress.function(),
                                               progress.user_data());
    progress.end();
    if (tested.result != OK) {
      ++failed;
      report_failure(entry_display_name(*entry),
                     cut ? CUT_SHORT : tested.wrong_size ? DAMAGED_SIZE : result_reason(tested.result));
    } else if (options.talk == verbosity::verbose) {
      // The progress line goes first, so that the OK line does not land on it.
      erase_progress_line();
      print_text(stdout, "OK  " + entry_display_name(*entry) + "\n");
      if (standard_output_failed()) return EXIT_FAILED;
    }
  }
  bar.reset();
  if (options.talk != verbosity::quiet) {
    const std::size_t count = chosen.entries().size();
    std::string line = without_control_bytes(archive.name()) + ": " + std::to_string(count) +
                       (count == 1 ? " entry" : " entries") + " tested, ";
    line += failed == 0 ? "all OK" : std::to_string(failed) + " failed";
    if (archive.stub_damaged()) line += "; the stub is damaged";
    print_text(stdout, line + "\n");
  }
  // With three good entries and a damaged stub the summary says "all OK", yet the result is
  // EXIT_INCOMPLETE.
  return failed == 0 && !archive.stub_damaged() ? EXIT_OK : EXIT_INCOMPLETE;
}

}  // namespace vorn
