/*
 * Parses the arguments, runs the command they choose and settles the exit status. run_vorn()
 * prints what parsing has to say on either stream first, and calls run_command() only when parsing
 * asks for a run.
 */
#include "tool/run.hpp"

#include <cstdio>
#include <exception>
#include <new>

#include "platform/print.hpp"
#include "tool/command_line.hpp"
#include "tool/make_command.hpp"
#include "tool/read_commands.hpp"
#include "tool/report.hpp"
#include "tool/standard_output.hpp"

namespace vorn {
namespace {

int run_command(const tool_options& options, const std::string& program) {
  try {
    switch (options.command) {
      case tool_command::sfx:
      case tool_command::create: return run_make_command(options, program);
      case tool_command::list: return run_list_command(options);
      case tool_command::test: return run_test_entries_command(options);
      case tool_command::extract:
        return options.to_standard_output ? run_extract_to_standard_output(options)
                                          : run_extract_command(options);
    }
  } catch (const std::bad_alloc&) {
    report_line("out of memory");
  } catch (const std::exception& error) {
    // A file-system call of the standard library that failed.
    report_line(error.what());
  }
  // Reached after either catch: an exception becomes a message and a status here, and does not
  // leave run_vorn() as an exception.
  return EXIT_FAILED;
}

}  // namespace

int run_vorn(const std::string& program, const std::vector<std::string>& arguments) {
  const parsed_command_line parsed = parse_command_line(arguments);
  print_text(stdout, parsed.output);
  print_text(stderr, parsed.error);
  const int status = parsed.run ? run_command(parsed.options, program) : parsed.exit_status;
  // Must come after the command's last output; a failure here overrides the status, even that of a
  // command that succeeded.
  return finish_standard_output() ? status : EXIT_FAILED;
}

}  // namespace vorn
