#include "frontend/progress.hpp"

#include <cstddef>
#include <cstdio>

#include "platform/print.hpp"

namespace vorn {

namespace {

// The spaces that right-align `name` in a field of 15, as the field of the
// format "%15s" counts it in the bytes that are printed.
int padding(const char* name) {
  const std::size_t width = printed_width(name);
  return width < 15 ? static_cast<int>(15 - width) : 0;
}

}  // namespace

void test_progress(unsigned permille, void* user_data) {
  const auto* name = static_cast<const char*>(user_data);
  print_to(stdout, "\rTesting %*s%s  %3u %%", padding(name), "", name, permille / 10);
  std::fflush(stdout);
}

// 1000 arrives once every compressed byte is consumed, before the CRC-32 is
// compared; the final form right-aligns the name, the running one does not.
void unpack_progress(unsigned permille, void* user_data) {
  const auto* name = static_cast<const char*>(user_data);
  if (permille == 1000) {
    print_to(stdout, "\rUnpacking %*s%s  CRC pass", padding(name), "", name);
  } else {
    print_to(stdout, "\rUnpacking %s  %u %%", name, permille / 10);
  }
  std::fflush(stdout);
}

}  // namespace vorn
