/*
 * Tests every entry of one archive in its recorded order. A failure is reported at once and
 * counted, and the loop goes on, so one bad entry does not hide the next. The count then decides
 * the closing line and, together with the stub's state, the exit code.
 */
#include <cstdio>

#include "archive/console_name.hpp"
#include "archive/result_code.hpp"
#include "tool/entry_listing.hpp"
#include "tool/opened_archive.hpp"
#include "tool/read_commands.hpp"
#include "tool/report.hpp"

namespace vorn {

int run_test_command(const tool_options& options) {
  opened_archive archive(options.archive);
  archive_handle* handle = archive.handle();
  if (handle == nullptr) return EXIT_FAILED;
  std::size_t failed = 0;
  for (const entry_record& entry : handle->entries) {
    const int result = arc_test(handle, entry, nullptr, nullptr);
    if (result != OK) {
      ++failed;
      report_failure(entry_display_name(entry), result_message(result));
    } else if (options.talk == verbosity::verbose) {
      std::printf("OK  %s\n", entry_display_name(entry).c_str());
    }
  }
  if (options.talk != verbosity::quiet) {
    const std::size_t count = handle->entries.size();
    std::printf("%s: %zu %s tested, ", without_control_bytes(options.archive).c_str(), count,
                count == 1 ? "entry" : "entries");
    if (failed == 0) {
      std::printf("all OK\n");
    } else {
      std::printf("%zu failed\n", failed);
    }
  }
  // A damaged stub fails the run even when every entry passed and the closing line says all OK; an
  // archive without entries passes if its stub does.
  return failed == 0 && !archive.stub_damaged() ? EXIT_OK : EXIT_FAILED;
}

}  // namespace vorn
