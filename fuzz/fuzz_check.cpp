/*
 * Prints a failed check's place and condition, flushed first because abort may not flush.
 */
#include "fuzz/fuzz_check.hpp"

#include <cstdio>
#include <cstdlib>

namespace vorn::fuzz {

void check_failed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
  std::fflush(stderr);
  std::abort();
}

}  // namespace vorn::fuzz
