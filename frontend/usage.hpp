#pragma once

#include <cstdio>

#include "archive/archive.hpp"

namespace vorn {

// Writes the usage text to standard error and flushes it. For an archive
// that holds a command to run after extracting (`holding` not null), it
// tells of the letter n and of the arguments after "--" too, and names the
// command.
void print_usage(const archive_handle* holding = nullptr);

// The lines that name the command the archive runs after extracting, and
// where it runs: for the usage text and the listing.
void print_command_after_extraction(std::FILE* stream, const archive_handle& handle);

}  // namespace vorn
