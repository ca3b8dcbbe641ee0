#pragma once
// The commands that read an archive or a self-extractor, through the same
// library calls as the self-extractor itself. Each returns the exit status:
// EXIT_FAILED when the archive cannot be opened (nothing was done) or
// standard output fails (tool/standard_output: the command stops), else
// EXIT_INCOMPLETE when anything failed, the stub is damaged or the archive
// is cut short.

#include "tool/command_line.hpp"

namespace vorn {

// `vorn list`: the catalogue; -v adds the packed size, method, CRC-32 and
// read-only attribute, -q prints the names alone. Entries whose data run
// past the end of the file are named on standard error.
int run_list_command(const tool_options& options);

// `vorn test`: decodes every entry and checks its CRC-32; every failing
// entry is named on standard error.
int run_test_entries_command(const tool_options& options);

// `vorn extract`: writes every entry below the target directory, with the
// self-extractor's checks of every entry's path (which refuse a way through
// a symbolic link already there). Directories already there are used as
// they are; a file already there is kept and stops the extraction, unless
// --overwrite replaces it or --skip-existing goes on. Nothing is written
// through a link, and no directory or link is replaced by a file.
int run_extract_command(const tool_options& options);

// `vorn extract -O`: the data of every file entry chosen, in archive order,
// on standard output, and nothing on disk; the count goes to standard error.
// Refused where standard output is a terminal, unless --force.
int run_extract_to_standard_output(const tool_options& options);

}  // namespace vorn
