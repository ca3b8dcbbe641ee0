// The vorn command: makes self-extractors and archives, and lists, tests and
// extracts them.

#include <string>
#include <vector>

#include "platform/interruption.hpp"
#include "platform/process.hpp"
#include "tool/run.hpp"

int main(int argc, char** argv) {
  vorn::ensure_standard_streams();
  // A reader of vorn's output that goes away is reported ("Broken pipe").
  vorn::remove_partial_files_when_interrupted(vorn::broken_pipe::fails_the_write);
  // The system's own name of the running file, so that a vorn started
  // through a link or from the search path still finds its stubs.
  std::string program = vorn::module_file_name();
  if (program.empty() && argc > 0) program = argv[0];
  return vorn::run_vorn(program, vorn::program_arguments(argc, argv));
}
