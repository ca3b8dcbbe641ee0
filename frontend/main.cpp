// The self-extractor's entry: it opens its own executable, which carries the
// archive, and runs the one command its argument names; an archive that
// holds a command to run after extracting takes the arguments after "--"
// for it.

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "archive/archive.hpp"
#include "archive/console_name.hpp"
#include "archive/result_code.hpp"
#include "frontend/banner.hpp"
#include "frontend/command_after_extraction.hpp"
#include "frontend/command_line.hpp"
#include "frontend/extract_command.hpp"
#include "frontend/list_command.hpp"
#include "frontend/report_error.hpp"
#include "frontend/run_command.hpp"
#include "frontend/test_entries_command.hpp"
#include "frontend/usage.hpp"
#include "platform/interruption.hpp"
#include "platform/print.hpp"
#include "platform/process.hpp"
#include "platform/text.hpp"

namespace {

using vorn::archive_handle;
using vorn::catalogue_use;

// Opens the archive as every command does; arc_open's result.
int open_archive(archive_handle*& handle, const std::string& archive_path, catalogue_use use) {
  return vorn::arc_open(&handle, archive_path,
                        vorn::ARC_READ_ONLY | vorn::ARC_DENY_WRITE | vorn::ARC_MODE_256, use);
}

// The banner (unless it was printed already) and the usage text, which
// tells of the command an archive holds.
int usage_error(const archive_handle* holding, bool banner_printed) {
  if (!banner_printed) vorn::print_banner();
  vorn::print_usage(holding);
  return 1;
}

// Without a command to go by, the usage text tells what the archive holds,
// which is opened to learn it; one that does not open has no command.
int usage_error(const std::string& archive_path) {
  archive_handle* handle = nullptr;
  const bool opened = open_archive(handle, archive_path, vorn::catalogue_use::listing) == vorn::OK;
  usage_error(opened ? handle : nullptr, false);
  if (handle != nullptr) vorn::arc_close(handle);
  return 1;
}

int run(const std::string& archive_path, const std::vector<std::string>& arguments) {
  using namespace vorn;
  command_options options;
  const command_fn command = parse_arguments(arguments, options);
  if (command == nullptr) return usage_error(archive_path);

  const bool talkative = !options.quiet && (command != cmd_list || options.verbose);
  if (talkative) print_banner();
  std::fflush(stderr);

  archive_handle* handle = nullptr;
  const catalogue_use use = command == cmd_list   ? catalogue_use::listing
                            : command == cmd_test ? catalogue_use::testing_in_order
                                                  : catalogue_use::extracting_in_order;
  const int opened = open_archive(handle, archive_path, use);
  // What only an archive with a command takes is a usage error for one
  // without; one that does not open is reported as such.
  if (opened == OK && asks_about_command(options) && handle->run_command.empty()) {
    usage_error(nullptr, talkative);
    arc_close(handle);
    return 1;
  }
  if (opened != OK) {
    report_error(opened, archive_path);
    // A handle that comes with a bad stub is complete, but no command runs on it.
    if (handle != nullptr) arc_close(handle);
    return 1;
  }
  if (talkative) {
    print_to(stdout, "\nArchive name : %s (%s files archived)\n", console_name(archive_path).c_str(),
             std::to_string(handle->entries.size()).c_str());
  }
  if (command == cmd_extract && options.run_after && !handle->run_command.empty()) {
    return extract_and_run(handle, options);
  }
  const bool succeeded = run_command(command, *handle, options);
  arc_close(handle);
  return succeeded ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  vorn::ensure_standard_streams();
  vorn::remove_partial_files_when_interrupted();
  std::string archive_path;
  try {
    // The system's name of the running file, whatever its length.
    archive_path = vorn::from_native(vorn::module_file_name());
    return run(archive_path, vorn::program_arguments(argc, argv));
  } catch (const std::bad_alloc&) {
    // Before the archive is open, or before a command runs.
    vorn::report_out_of_memory(archive_path);
    return 1;
  }
}
