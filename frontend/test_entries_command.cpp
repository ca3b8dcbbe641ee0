/*
 * Tests the entries in catalogue order, one arc_test call each, and keeps the latest failure code,
 * which decides the return value.
 */
#include "frontend/test_entries_command.hpp"

#include <cstdio>
#include <string>

#include "archive/console_name.hpp"
#include "archive/result_code.hpp"
#include "frontend/progress.hpp"
#include "frontend/report_error.hpp"
#include "platform/paths.hpp"

namespace vorn {

bool cmd_test(archive_handle& handle, const command_options& options) {
  int failure = OK;  // once set, never cleared by a later success
  for (const entry_record& entry : handle.entries) {
    // Stays UTF-8 because report_error converts names itself; only the progress callback gets the
    // converted copy.
    const std::string entry_path = path_join(entry.dir, entry.name);
    std::string display = console_name(entry_path);
    const int result = arc_test(&handle, entry, options.quiet ? nullptr : test_progress,
                                display.data());
    // Progress lines end without a newline, so this one closes the entry's line before an error or
    // the next entry.
    if (!options.quiet) std::putchar('\n');
    if (result == ERR_CRC) {
      report_error(result, entry_path);
      failure = result;
    } else if (result != OK) {
      // Anything but a CRC failure says nothing about this one entry.
      report_error(result, handle.path);
      failure = result;
      break;
    }
    // With force, results OK, ERR_CRC, OK test all three entries and still return false; without
    // it the second ends the loop.
    if (failure != OK &&
        (!options.force || failure == ERR_CORRUPT || failure == ERR_NO_MEMORY)) {
      break;
    }
  }
  return failure == OK;
}

}  // namespace vorn
