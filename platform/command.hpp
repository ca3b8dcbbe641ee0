#pragma once
// A command line that the program runs and waits for: an installer's own
// command, once its files are extracted.

#include <string>
#include <vector>

#include "platform/directory.hpp"

namespace vorn {

// Runs `command` (UTF-8) in `directory`, which must be held, with the
// program's environment and standard streams, and waits for it. On POSIX it
// runs through /bin/sh -c, `arguments` (native, as given) its positional
// parameters "$@"; on Windows it is the command line of a new process, the
// arguments quoted after it as the C runtime splits them, and a program it
// names without a directory is looked for in `directory` first, then in
// the system's directories and the PATH, never beside the running program.
// While it runs, an interruption from the terminal (Ctrl+C), which reaches
// the command as well, is left to the command: the program goes on once it
// ends. Returns the command's exit status (128 and the signal's number for
// one that a signal ended), or -1 with errno set when it could not be
// started.
int run_command_line(const std::string& command, const std::vector<std::string>& arguments,
                     const directory_handle& directory);

}  // namespace vorn
