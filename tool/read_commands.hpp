#pragma once
// The commands that read an archive or a self-extractor, through the same
// library calls as the self-extractor itself. Each returns the exit status.

#include "tool/command_line.hpp"

namespace vorn {

// `vorn list`: the catalogue; -v adds the packed size, method, CRC-32 and
// read-only attribute, -q prints the names alone.
int run_list_command(const tool_options& options);

// `vorn test`: decodes every entry and checks its CRC-32; every failing
// entry is named on standard error.
int run_test_command(const tool_options& options);

// `vorn extract`: writes every entry below the target directory, with the
// self-extractor's checks of every entry's path (which refuse a way through
// a symbolic link already there); it never overwrites a file or a link, and
// takes a directory already there as it is.
int run_extract_command(const tool_options& options);

}  // namespace vorn
