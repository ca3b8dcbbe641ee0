#pragma once
// The running program itself.

#include <string>

namespace vorn {

// The full path of the executable file this process was started from, in
// native form (any length), or empty when the system cannot tell.
std::string module_file_name();

// Makes sure standard input, output and error are open, on the null device
// where one is closed, so that no file the program opens takes its place
// (and answers a question from standard input with its own bytes). Called
// first thing, before anything is opened.
void ensure_standard_streams();

}  // namespace vorn
