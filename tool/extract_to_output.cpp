// vorn extract -O: the chosen files' data, one after another, on standard
// output. Nothing on disk is opened or made; what the entries would be
// written to is not looked at, so no path check is needed, and a stripped
// path only decides which entries are passed over.

#include <cstdio>

#include "archive/console_name.hpp"
#include "archive/extraction/extraction_run.hpp"
#include "archive/result_code.hpp"
#include "platform/print.hpp"
#include "platform/standard_streams.hpp"
#include "tool/chosen_archive.hpp"
#include "tool/entries_progress.hpp"
#include "tool/entry_listing.hpp"
#include "tool/opened_archive.hpp"
#include "tool/read_commands.hpp"
#include "tool/report.hpp"

namespace vorn {

namespace {

std::string counted(std::size_t count, const char* singular, const char* plural) {
  return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

// What extraction says of an entry whose copy failed.
std::string reason_of(const entry_test& copied) {
  if (copied.result == ERR_CRC) return copied.wrong_size ? DAMAGED_SIZE : DAMAGED_DATA;
  return result_reason(copied.result);
}

}  // namespace

int run_extract_to_standard_output(const tool_options& options) {
  if (standard_output_is_terminal() && !options.force) {
    report_cannot("write to", "standard output",
                  "a terminal, which the data would garble; redirect it to a file or a pipe, "
                  "or give --force");
    return EXIT_FAILED;
  }
  const chosen_archive chosen(options);
  if (!chosen.ready()) return EXIT_FAILED;
  const opened_archive& archive = chosen.archive();
  const int output = binary_standard_output();
  std::optional<progress_bar> bar;
  start_progress(bar, options);
  entries_progress progress(bar, chosen.entries());
  std::size_t written = 0;
  std::size_t passed_over = 0;
  std::size_t failed = 0;
  for (const entry_record* entry : chosen.entries()) {
    if (stripped_away(*entry, options.strip_components)) {
      ++passed_over;
      continue;
    }
    // Directories and links have no data to give.
    if (entry->is_dir || entry->is_link) continue;
    const std::string name = console_name(entry_relative_path(*entry, true, options.strip_components));
    if (archive.cut_short(*entry)) {
      report_cannot("extract", name, CUT_SHORT);
      ++failed;
      continue;
    }
    progress.begin(*entry);
    const entry_test copied =
        copy_entry(chosen.handle(), *entry, output, progress.function(), progress.user_data());
    progress.end();
    if (copied.write_error != 0) {
      report_cannot("write to", "standard output", system_reason(copied.write_error));
      return EXIT_FAILED;
    }
    if (copied.result != OK) {
      report_cannot("extract", name, reason_of(copied));
      ++failed;
      continue;
    }
    ++written;
    if (options.talk == verbosity::verbose) {
      erase_progress_line();
      print_text(stderr, entry_display_name(*entry) + "\n");
    }
  }
  bar.reset();
  if (options.talk != verbosity::quiet) {
    std::string line = without_control_bytes(archive.name()) + ": " +
                       counted(written, "file", "files") + " written to standard output";
    if (passed_over != 0) line += ", " + std::to_string(passed_over) + " passed over";
    if (failed != 0) line += ", " + std::to_string(failed) + " failed";
    print_text(stderr, line + "\n");
  }
  return failed == 0 && !archive.stub_damaged() ? EXIT_OK : EXIT_INCOMPLETE;
}

}  // namespace vorn
