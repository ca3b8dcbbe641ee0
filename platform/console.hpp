#pragma once
// The console the program writes to.

namespace vorn {

// True when standard error is a terminal (a person is watching), not a file
// or a pipe.
bool standard_error_is_terminal();

// The width in columns of the terminal on standard error; 0 when it is no
// terminal or does not say.
unsigned standard_error_columns();

// How a terminal lays characters out in its cells.
enum class terminal_cells {
  // By Unicode's widths: marks and joiners drawn on the character before.
  unicode_widths,
  // Perhaps one cell for each UTF-16 code unit, as the Windows console
  // has it: a mark or joiner takes one, a character beyond U+FFFF two.
  utf16_code_units,
};

// The layout to count with on standard error's terminal: the one of the
// two that takes more cells, where either may be met.
terminal_cells standard_error_cells();

}  // namespace vorn
