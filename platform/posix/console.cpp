#include "platform/console.hpp"

#include <unistd.h>

namespace vorn {

bool standard_error_is_terminal() { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace vorn
