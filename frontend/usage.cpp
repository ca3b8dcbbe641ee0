/*
 * Writes the command help to standard error, with its optional parts switched by one flag, and the
 * note about an archive's own command, which can go to another stream.
 */
#include "frontend/usage.hpp"

#include "archive/console_name.hpp"
#include "platform/print.hpp"

namespace vorn {

void print_usage(const archive_handle* holding) {
  // A null handle and an archive whose command is empty give the same plain help.
  const bool runs = holding != nullptr && !holding->run_command.empty();
  // With a command the letters read e[eqyfn], without one e[eqyf].
  print_to(stderr,
           "\nusage : archive.exe [command]%s\n"
           "\n"
           " commands :\n"
           "   e[eqyf%s][w=<dir>] - Extract files  l[v]  - List files\n"
           "   t[qf] - Test files\n"
           "\n"
           " options :\n"
           "   e     - Exclude pathnames     q     - Quiet operation\n"
           "   y     - Skip yes/no question  f     - Force. execute regardless of errors\n"
           "   v     - Verbose               w=<dir>  - specify extract directory\n",
           runs ? " [-- arguments]" : "", runs ? "n" : "");
  if (runs) {
    std::fputs("   n     - Extract only, where w=<dir> says, without the command\n\n", stderr);
    print_command_after_extraction(stderr, *holding);
    std::fputs(" Arguments after -- go to the command.\n", stderr);
  }
  std::fflush(stderr);
}

void print_command_after_extraction(std::FILE* stream, const archive_handle& handle) {
  // The command text comes from the archive, so its control bytes are replaced before it is shown.
  print_to(stream, " After extracting, e runs : %s\n",
           without_control_bytes(handle.run_command).c_str());
  if (handle.run_in_temporary) {
    std::fputs(" in a new temporary directory, removed afterwards, unless w=<dir> is given.\n",
               stream);
  }
}

}  // namespace vorn
