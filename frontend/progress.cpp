#include "frontend/progress.hpp"

#include <cstdio>

#include "platform/print.hpp"

namespace vorn {

void test_progress(unsigned permille, void* user_data) {
  print_to(stdout, "\rTesting %15s  %3u %%", static_cast<const char*>(user_data), permille / 10);
  std::fflush(stdout);
}

// 1000 arrives once every compressed byte is consumed, before the CRC-32 is
// compared; the final form right-aligns the name, the running one does not.
void unpack_progress(unsigned permille, void* user_data) {
  const auto* name = static_cast<const char*>(user_data);
  if (permille == 1000) {
    print_to(stdout, "\rUnpacking %15s  CRC pass", name);
  } else {
    print_to(stdout, "\rUnpacking %s  %u %%", name, permille / 10);
  }
  std::fflush(stdout);
}

}  // namespace vorn
