#pragma once
// The console the program writes to.

namespace vorn {

// True when standard error is a terminal (a person is watching), not a file
// or a pipe.
bool standard_error_is_terminal();

// The width in columns of the terminal on standard error; 0 when it is no
// terminal or does not say.
unsigned standard_error_columns();

}  // namespace vorn
