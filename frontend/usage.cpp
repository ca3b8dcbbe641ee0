/*
 * Prints one fixed help text, built from adjacent string literals that the compiler joins into a
 * single argument.
 */
#include "frontend/usage.hpp"

#include <cstdio>

namespace vorn {

void print_usage() {
  // fputs does no formatting, so a percent sign would need no doubling, and each line carries its
  // own newline.
  std::fputs("\nusage : archive.exe [command]\n"
             "\n"
             " commands :\n"
             "   e[eqyf][w=<dir>] - Extract files  l[v]  - List files\n"
             "   t[qf] - Test files\n"
             "\n"
             " options :\n"
             "   e     - Exclude pathnames     q     - Quiet operation\n"
             "   y     - Skip yes/no question  f     - Force. execute regardless of errors\n"
             "   v     - Verbose               w=<dir>  - specify extract directory\n",
             stderr);
  std::fflush(stderr);
}

}  // namespace vorn
