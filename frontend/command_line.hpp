#pragma once
// The one command-line argument of the self-extractor: a command letter,
// option letters and, for extract, "=" and a target directory.

#include <string>
#include <string_view>
#include <vector>

#include "frontend/command_options.hpp"

namespace vorn {

// The command chosen by `argument` (UTF-8), or null; `options` is updated in place.
command_fn parse_command(std::string argument, command_options& options);

// The command the program's arguments (native, after its own name) choose,
// or null: none, one for parse_command, or either followed by "--" and the
// arguments for the archive's command, which only extraction takes.
command_fn parse_arguments(const std::vector<std::string>& arguments, command_options& options);

// True when `options` ask for what only an archive that holds a command
// gives: the letter n, or arguments for the command.
bool asks_about_command(const command_options& options);

// Applies each letter to `options`; false at the first letter not in `allowed`.
bool apply_option_letters(std::string_view letters, std::string_view allowed,
                          command_options& options);

}  // namespace vorn
