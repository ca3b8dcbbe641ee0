#include "platform/console.hpp"

#include <cstdio>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <io.h>

namespace vorn {

bool standard_error_is_terminal() { return ::_isatty(::_fileno(stderr)) != 0; }

unsigned standard_error_columns() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (::GetConsoleScreenBufferInfo(::GetStdHandle(STD_ERROR_HANDLE), &info) == 0) return 0;
  // Both edges are inclusive: 0 to 79 gives 80.
  const int columns = info.srWindow.Right - info.srWindow.Left + 1;
  return columns > 0 ? static_cast<unsigned>(columns) : 0;
}

// The classic console gives every UTF-16 code unit a cell; Windows
// Terminal lays text out by Unicode's widths, in no more cells than that.
terminal_cells standard_error_cells() { return terminal_cells::utf16_code_units; }

}  // namespace vorn
