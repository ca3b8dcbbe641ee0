#pragma once
// The vorn command line: a subcommand, its operands and its options, parsed
// with CLI11 into a plain record the commands read. Every argument that
// starts with '-' (but "-" itself) is an option, unless it comes after
// "--"; "vorn help [COMMAND]" prints the help as --help does.

#include <cstdint>
#include <string>
#include <vector>

#include "archive/writing/writer.hpp"

namespace vorn {

enum class tool_command : std::uint8_t { sfx, create, list, test, extract };
enum class verbosity : std::uint8_t { quiet, normal, verbose };

// What vorn extract does with a file that already stands at an entry's name.
enum class existing_files : std::uint8_t {
  stop,       // keeps it, and extracts nothing more (the default)
  overwrite,  // --overwrite: replaces it
  skip,       // --skip-existing: keeps it, and goes on
};

struct tool_options {
  tool_command command = tool_command::list;
  // sfx, create: the file to write (native, as typed; "-" for standard output)
  std::string output;
  std::vector<std::string> paths;  // sfx, create: what to record (native, as typed)
  // sfx, create: -C DIR, where relative PATHs are; empty for the current directory
  std::string source_directory;
  std::string prefix;              // sfx, create: --prefix P/, native, as typed
  // list, test, extract: the archive or self-extractor ("-" for standard input)
  std::string archive;
  std::string target_directory;    // extract: -C DIR, empty for the current directory
  // list, test, extract: the entries to take (native, as typed); all when empty
  std::vector<std::string> patterns;
  std::vector<std::string> excludes;       // --exclude PATTERN, every command
  std::vector<std::string> exclude_files;  // --exclude-from FILE, every command
  bool json = false;                       // list: --json
  method_policy method = method_policy::smallest;
  std::uint8_t compression = METHOD_ZSTD;  // sfx, create: -m zstd or vor
  vor_level level = vor_level::greedy;     // sfx, create: -1 to -9, for VOR
  unsigned zstd_level = DEFAULT_LEVEL;     // and for zstd
  std::uint8_t codeset = CODESET_UTF8;
  unsigned threads = 0;            // 0: one per hardware thread
  verbosity talk = verbosity::normal;
  std::string stub;                // sfx: --stub FILE
  bool windows_stub = false;       // sfx: --windows
  bool skip_windows_names = false;  // sfx: --skip-windows-names
  bool follow_links = false;
  bool no_atime = false;           // sfx, create: --no-atime
  bool no_ctime = false;           // sfx, create: --no-ctime
  existing_files existing = existing_files::stop;  // extract
  bool allow_outside_links = false;  // extract: --allow-outside-links
  // extract: --strip-components N, the leading components left out of every path
  unsigned strip_components = 0;
  // extract: -O, --to-stdout, the files' data to standard output; with
  // --force even where it is a terminal
  bool to_standard_output = false;
  bool force = false;
  std::string run_command;           // sfx: --run COMMAND, run after extracting
  bool temporary = false;            // sfx: --temporary, with --run
};

// Exit statuses of the vorn command.
inline constexpr int EXIT_OK = 0;
// Done, but not all of it: an input left out, an entry that failed, an
// extraction stopped by a file already there, a damaged or cut archive.
inline constexpr int EXIT_INCOMPLETE = 1;
// Nothing done: a usage error, an input that cannot be used, an output that
// cannot be written.
inline constexpr int EXIT_FAILED = 2;
inline constexpr int EXIT_USAGE = EXIT_FAILED;

struct parsed_command_line {
  bool run = false;       // false: print the texts below and exit with `exit_status`
  int exit_status = EXIT_OK;
  std::string output;     // for standard output (--help, --version)
  std::string error;      // one line for standard error, newline included
  tool_options options;
};

// `arguments` without the program's name.
parsed_command_line parse_command_line(const std::vector<std::string>& arguments);

// The name --codeset takes for a code set ("utf8", "ucs4", "sjis", "eucjp").
const char* codeset_name(std::uint8_t codeset);

}  // namespace vorn
