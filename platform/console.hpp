#pragma once
// The console the program writes to.

namespace vorn {

// True when standard error is a terminal (a person is watching), not a file
// or a pipe.
bool standard_error_is_terminal();

}  // namespace vorn
