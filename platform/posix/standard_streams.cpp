#include "platform/standard_streams.hpp"

#include <unistd.h>

namespace vorn {

bool standard_output_is_terminal() { return ::isatty(STDOUT_FILENO) == 1; }

// POSIX streams carry bytes as they are.
int binary_standard_input() { return STDIN_FILENO; }

int binary_standard_output() { return STDOUT_FILENO; }

}  // namespace vorn
