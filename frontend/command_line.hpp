#pragma once
// The one command-line argument of the self-extractor: a command letter,
// option letters and, for extract, "=" and a target directory.

#include <string>
#include <string_view>

#include "archive/archive.hpp"

namespace vorn {

struct command_options {
  bool verbose = false;     // v: verbose listing, with banner and archive-name line
  bool keep_paths = true;   // e clears it: every file lands directly in the target
  bool quiet = false;       // q: no banner, archive-name line, progress or newlines
  bool yes_all = false;     // y: overwrite without asking
  bool force = false;       // f: go on after failures; extract skips the space probe
  bool has_dir = false;     // w: extract into `dir`
  std::string dir;          // UTF-8, the text after the last "="
};

// A command runs on the open archive and returns true on success.
using command_fn = bool (*)(archive_handle& handle, const command_options& options);

// The command chosen by `argument` (UTF-8), or null; `options` is updated in place.
command_fn parse_command(std::string argument, command_options& options);

// Applies each letter to `options`; false at the first letter not in `allowed`.
bool apply_option_letters(std::string_view letters, std::string_view allowed,
                          command_options& options);

}  // namespace vorn
