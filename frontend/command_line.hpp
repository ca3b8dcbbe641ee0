#pragma once
// The one command-line argument of the self-extractor: a command letter,
// option letters and, for extract, "=" and a target directory.

#include <string>
#include <string_view>

#include "frontend/command_options.hpp"

namespace vorn {

// The command chosen by `argument` (UTF-8), or null; `options` is updated in place.
command_fn parse_command(std::string argument, command_options& options);

// Applies each letter to `options`; false at the first letter not in `allowed`.
bool apply_option_letters(std::string_view letters, std::string_view allowed,
                          command_options& options);

}  // namespace vorn
