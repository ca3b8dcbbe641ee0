#include <cstdio>

#include "platform/print.hpp"
#include "tool/chosen_archive.hpp"
#include "tool/entry_listing.hpp"
#include "tool/json_listing.hpp"
#include "tool/opened_archive.hpp"
#include "tool/read_commands.hpp"
#include "tool/report.hpp"
#include "tool/standard_output.hpp"

namespace vorn {

int run_list_command(const tool_options& options) {
  const chosen_archive chosen(options);
  if (!chosen.ready()) return EXIT_FAILED;
  const opened_archive& archive = chosen.archive();
  std::vector<entry_record> entries;
  entries.reserve(chosen.entries().size());
  for (const entry_record* entry : chosen.entries()) entries.push_back(*entry);

  if (options.json) {
    std::fputs(json_listing(*archive.handle(), options.archive, archive.stub_damaged(), entries).c_str(),
               stdout);
  } else if (options.talk == verbosity::quiet) {
    for (const entry_record& entry : entries) {
      print_text(stdout, entry_display_name(entry) + "\n");
      if (standard_output_failed()) return EXIT_FAILED;
    }
  } else {
    const bool verbose = options.talk == verbosity::verbose;
    print_text(stdout, listing_heading(verbose));
    for (const entry_record& entry : entries) {
      print_text(stdout, listing_line(entry, verbose));
      if (standard_output_failed()) return EXIT_FAILED;
    }
    print_text(stdout, listing_totals(entries, verbose));
  }
  std::fflush(stdout);
  if (standard_output_failed()) return EXIT_FAILED;
  bool cut = false;
  for (const entry_record& entry : entries) {
    if (!archive.cut_short(entry)) continue;
    report_failure(entry_display_name(entry), CUT_SHORT);
    cut = true;
  }
  return archive.stub_damaged() || cut ? EXIT_INCOMPLETE : EXIT_OK;
}

}  // namespace vorn
