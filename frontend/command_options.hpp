#pragma once
// The options of one run of the self-extractor, and what a command is.

#include <string>
#include <vector>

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
  // n clears it: extract without running the command the archive holds.
  bool run_after = true;
  // "--" given after the command: the arguments after it go to the
  // archive's command (native, as given).
  bool passes_arguments = false;
  std::vector<std::string> command_arguments;
};

// A command runs on the open archive and returns true on success.
using command_fn = bool (*)(archive_handle& handle, const command_options& options);

}  // namespace vorn
