#include "frontend/banner.hpp"

#include <cstdio>

namespace vorn {

// The second line names who made the archiver: this project. The banner
// ends without a newline; the text printed after it begins with one.
void print_banner() {
  std::fputs("Self-extract file created by VORN Version 1.3\n"
             "   VORN archiver by the VORN project",
             stderr);
  std::fflush(stderr);
}

}  // namespace vorn
