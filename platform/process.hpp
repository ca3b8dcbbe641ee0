#pragma once
// The running program itself.

#include <string>
#include <vector>

namespace vorn {

// The full path of the executable file this process was started from, in
// native form (any length), or empty when the system cannot tell.
std::string module_file_name();

// The arguments the program was given after its own name, in native form:
// on POSIX those of main; on Windows split from the system's own (UTF-16)
// command line as the C runtime splits it, so that an argument may hold any
// character, not only those of the ANSI code page.
std::vector<std::string> program_arguments(int argc, char** argv);

// Makes sure standard input, output and error are open, on the null device
// where one is closed, so that no file the program opens takes its place
// (and answers a question from standard input with its own bytes). Called
// first thing, before anything is opened.
void ensure_standard_streams();

}  // namespace vorn
