#include "platform/console.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

namespace vorn {

bool standard_error_is_terminal() { return ::isatty(STDERR_FILENO) == 1; }

unsigned standard_error_columns() {
  winsize size{};
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

terminal_cells standard_error_cells() { return terminal_cells::unicode_widths; }

}  // namespace vorn
