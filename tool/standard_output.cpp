#include "tool/standard_output.hpp"

#include <cerrno>
#include <cstdio>

#include "tool/report.hpp"

namespace vorn {
namespace {

// The error number of the first failed write, kept as it happened: the
// stream's flag alone does not say why.
int first_failure = 0;

void keep_failure(int error_number) {
  if (first_failure == 0) first_failure = error_number != 0 ? error_number : EIO;
}

}  // namespace

bool standard_output_failed() {
  if (std::ferror(stdout)) keep_failure(errno);
  return first_failure != 0;
}

bool finish_standard_output() {
  errno = 0;
  if (std::fflush(stdout) != 0) keep_failure(errno);
  if (!standard_output_failed()) return true;
  report_cannot("write to", "standard output", system_reason(first_failure));
  return false;
}

}  // namespace vorn
