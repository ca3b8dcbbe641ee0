#include <cstdio>
#include <string>
#include <vector>

#include "archive/console_name.hpp"
#include "archive/result_code.hpp"
#include "platform/print.hpp"
#include "tool/chosen_archive.hpp"
#include "tool/entry_listing.hpp"
#include "tool/json_listing.hpp"
#include "tool/opened_archive.hpp"
#include "tool/read_commands.hpp"
#include "tool/report.hpp"
#include "tool/standard_output.hpp"

namespace vorn {

namespace {

// The line that tells what a self-extractor runs once it has extracted.
std::string command_line_of(const archive_handle& handle) {
  return std::string("Runs after extracting") +
         (handle.run_in_temporary ? " (in a temporary directory, removed afterwards)" : "") + ": " +
         without_control_bytes(handle.run_command) + "\n";
}

}  // namespace

int run_list_command(const tool_options& options) {
  const chosen_archive chosen(options);
  if (!chosen.ready()) return EXIT_FAILED;
  const opened_archive& archive = chosen.archive();
  std::vector<entry_record> entries;
  entries.reserve(chosen.entries().size());
  for (const entry_record* entry : chosen.entries()) entries.push_back(*entry);
  // Each link's target, read from its data; empty where it is no link or
  // its data do not give one.
  std::vector<std::string> targets(entries.size());
  std::vector<const entry_record*> unreadable;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].is_link == 0) continue;
    if (arc_link_target(archive.handle(), entries[i], targets[i]) != OK) {
      targets[i].clear();
      unreadable.push_back(&entries[i]);
    }
  }

  const archive_handle& handle = *archive.handle();
  if (options.json) {
    std::fputs(
        json_listing(handle, options.archive, archive.stub_damaged(), entries, targets).c_str(),
        stdout);
  } else if (options.talk == verbosity::quiet) {
    for (const entry_record& entry : entries) {
      print_text(stdout, entry_display_name(entry) + "\n");
      if (standard_output_failed()) return EXIT_FAILED;
    }
  } else {
    const listing_layout layout =
        options.talk == verbosity::verbose ? verbose_layout(entries) : listing_layout::brief;
    print_text(stdout, listing_heading(layout));
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const bool link = entries[i].is_link != 0;
      print_text(stdout, listing_line(entries[i], layout,
                                      !link ? std::string()
                                      : targets[i].empty() ? link_display("?")
                                                           : link_display(targets[i])));
      if (standard_output_failed()) return EXIT_FAILED;
    }
    print_text(stdout, listing_totals(entries, layout));
    if (!handle.run_command.empty()) print_text(stdout, command_line_of(handle));
  }
  std::fflush(stdout);
  if (standard_output_failed()) return EXIT_FAILED;
  bool cut = false;
  for (const entry_record& entry : entries) {
    if (!archive.cut_short(entry)) continue;
    report_failure(entry_display_name(entry), CUT_SHORT);
    cut = true;
  }
  for (const entry_record* entry : unreadable) {
    if (!archive.cut_short(*entry)) report_failure(entry_display_name(*entry), DAMAGED_DATA);
  }
  return archive.stub_damaged() || cut || !unreadable.empty() ? EXIT_INCOMPLETE : EXIT_OK;
}

}  // namespace vorn
