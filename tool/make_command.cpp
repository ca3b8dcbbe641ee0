#include "tool/make_command.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>

#include "archive/console_name.hpp"
#include "archive/sfx_assembly.hpp"
#include "archive/writer.hpp"
#include "platform/console.hpp"
#include "platform/name_rules.hpp"
#include "platform/native_path.hpp"
#include "platform/text.hpp"
#include "tool/case_collisions.hpp"
#include "tool/entry_listing.hpp"
#include "tool/progress_bar.hpp"
#include "tool/report.hpp"
#include "tool/source_date_epoch.hpp"
#include "tool/source_tree.hpp"
#include "tool/stub_location.hpp"

namespace vorn {

namespace {

namespace fs = std::filesystem;

// Execute permission wherever read permission is given, as a compiler's
// output gets it under the same umask.
void make_executable(const fs::path& path) {
  std::error_code error;
  const fs::perms current = fs::status(path, error).permissions();
  if (error) return;
  fs::perms added = fs::perms::none;
  if ((current & fs::perms::owner_read) != fs::perms::none) added |= fs::perms::owner_exec;
  if ((current & fs::perms::group_read) != fs::perms::none) added |= fs::perms::group_exec;
  if ((current & fs::perms::others_read) != fs::perms::none) added |= fs::perms::others_exec;
  fs::permissions(path, added, fs::perm_options::add, error);
}

// The stub to use, or empty after reporting why there is none.
std::string chosen_stub(const tool_options& options, const std::string& program) {
  if (!options.stub.empty()) return options.stub;
  const fs::path stub = installed_stub(path_from_native(program), options.windows_stub);
  std::error_code error;
  if (!fs::is_regular_file(stub, error)) {
    report_failure(native_string(stub), std::string("no ") +
                                      (options.windows_stub ? "Windows " : "") +
                                      "self-extractor stub here; give one with --stub FILE");
    return {};
  }
  return native_string(stub);
}

// A stub for Windows: named *.exe, as the installed Windows stub is and, on
// Windows, the native one.
bool for_windows(const std::string& stub) {
  constexpr std::string_view suffix = ".exe";
  if (stub.size() < suffix.size()) return false;
  std::string ending = stub.substr(stub.size() - suffix.size());
  for (char& c : ending) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return ending == suffix;
}

void warn_of_case_collisions(const std::vector<writer_entry>& entries) {
  for (const case_collision& collision : case_collisions(entries)) {
    report_warning(to_native(entries[collision.later].path),
                   "differs from " + to_native(entries[collision.earlier].path) +
                       " only in case; Windows keeps one of the two");
  }
}

// Warned of, not left out: the archive can hold them, and a Windows
// self-extractor refuses each on its own.
void warn_of_names_windows_forbids(const std::vector<writer_entry>& entries) {
  for (const writer_entry& entry : entries) {
    const std::string_view name = std::string_view(entry.path).substr(entry.path.rfind('\\') + 1);
    if (windows_forbids_name(name)) {
      report_warning(to_native(entry.path),
                     "a name Windows cannot hold; the Windows self-extractor will refuse it");
    }
  }
}

void print_summary(const std::string& output, const written_archive& written) {
  std::size_t files = 0;
  std::uint64_t data = 0;
  for (const entry_record& entry : written.entries) {
    if (entry.is_dir == 0) ++files;
    data += entry.original_size;
  }
  std::error_code error;
  const std::uintmax_t size = fs::file_size(path_from_native(output), error);
  std::printf("%s: %zu %s, %zu %s, %llu bytes of data in %llu bytes\n",
              without_control_bytes(output).c_str(), files, files == 1 ? "file" : "files",
              written.entries.size() - files,
              written.entries.size() - files == 1 ? "directory" : "directories",
              static_cast<unsigned long long>(data),
              static_cast<unsigned long long>(error ? 0 : size));
}

}  // namespace

int run_make_command(const tool_options& options, const std::string& program) {
  const bool sfx = options.command == tool_command::sfx;
  const std::string output = from_native(options.output);
  if (to_native(output) != options.output) {
    report_failure(options.output, "a backslash in the path cannot be written through");
    return EXIT_FAILED;
  }
  std::string stub;
  if (sfx) {
    stub = chosen_stub(options, program);
    if (stub.empty()) return EXIT_FAILED;
  }

  source_tree_options tree_options;
  const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
  if (!parse_source_date_epoch(epoch, tree_options.latest_time)) {
    report_failure("SOURCE_DATE_EPOCH",
                   std::string("not a whole number of seconds since 1970: ") + epoch);
    return EXIT_FAILED;
  }
  tree_options.codeset = options.codeset;
  tree_options.follow_links = options.follow_links;
  tree_options.access_times = !options.no_atime;
  tree_options.creation_times = !options.no_ctime;
  tree_options.leave_out = fs::absolute(path_from_native(options.output)).lexically_normal();
  const source_tree tree = collect_sources(options.paths, tree_options);
  for (const source_notice& warning : tree.warnings) report_warning(warning.source, warning.text);
  for (const source_notice& error : tree.errors) report_failure(error.source, error.text);
  if (!tree.errors.empty()) return EXIT_FAILED;
  if (sfx && for_windows(stub)) {
    warn_of_names_windows_forbids(tree.entries);
    warn_of_case_collisions(tree.entries);
  }

  writer_options writer;
  writer.codeset = options.codeset;
  writer.method = options.method;
  writer.threads = options.threads;
  std::optional<progress_bar> bar;
  if (options.talk != verbosity::quiet && standard_error_is_terminal()) {
    bar.emplace(stderr);
    writer.progress = [&bar](std::uint64_t done, std::uint64_t total) { bar->update(done, total); };
  }

  written_archive written;
  try {
    written = sfx ? write_sfx_file(output, from_native(stub), tree.entries, writer)
                  : write_archive_file(output, tree.entries, writer);
  } catch (const writer_error& error) {
    if (bar) bar->finish();
    // The writer names entries and files by their internal paths.
    report_failure("", to_native(error.what()));
    return EXIT_FAILED;
  }
  if (bar) bar->finish();
  if (sfx) make_executable(path_from_native(options.output));

  if (options.talk == verbosity::verbose) {
    std::fputs(listing_heading(true).c_str(), stdout);
    for (const entry_record& entry : written.entries) {
      std::fputs(listing_line(entry, true).c_str(), stdout);
    }
    std::fputs(listing_totals(written.entries, true).c_str(), stdout);
  }
  if (options.talk != verbosity::quiet) print_summary(options.output, written);
  return EXIT_OK;
}

}  // namespace vorn
