// The self-extractor's entry: it opens its own executable, which carries the
// archive, and runs the one command its single argument names.

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "archive/archive.hpp"
#include "archive/console_name.hpp"
#include "archive/result_code.hpp"
#include "frontend/banner.hpp"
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

int usage_error() {
  vorn::print_banner();
  vorn::print_usage();
  return 1;
}

int run(const std::string& archive_path, const std::vector<std::string>& arguments) {
  using namespace vorn;
  if (arguments.size() > 1) return usage_error();

  command_options options;
  const command_fn command =
      arguments.size() == 1 ? parse_command(from_native(arguments[0]), options) : cmd_extract;
  if (command == nullptr) return usage_error();

  const bool talkative = !options.quiet && (command != cmd_list || options.verbose);
  if (talkative) print_banner();
  std::fflush(stderr);

  archive_handle* handle = nullptr;
  const catalogue_use use = command == cmd_list   ? catalogue_use::listing
                            : command == cmd_test ? catalogue_use::testing_in_order
                                                  : catalogue_use::extracting_in_order;
  const int opened =
      arc_open(&handle, archive_path, ARC_READ_ONLY | ARC_DENY_WRITE | ARC_MODE_256, use);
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
