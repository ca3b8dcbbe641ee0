#pragma once
// The vorn command line: a subcommand, its operands and its options, parsed
// with CLI11 into a plain record the commands read.

#include <cstdint>
#include <string>
#include <vector>

#include "archive/writer.hpp"

namespace vorn {

enum class tool_command : std::uint8_t { sfx, create, list, test, extract };
enum class verbosity : std::uint8_t { quiet, normal, verbose };

struct tool_options {
  tool_command command = tool_command::list;
  std::string output;              // sfx, create: the file to write (native, as typed)
  std::vector<std::string> paths;  // sfx, create: what to record (native, as typed)
  std::string archive;             // list, test, extract: the archive or self-extractor
  std::string target_directory;    // extract: -C DIR, empty for the current directory
  method_policy method = method_policy::smallest;
  std::uint8_t codeset = CODESET_UTF8;
  unsigned threads = 0;            // 0: one per hardware thread
  verbosity talk = verbosity::normal;
  std::string stub;                // sfx: --stub FILE
  bool windows_stub = false;       // sfx: --windows
  bool follow_links = false;
  bool no_atime = false;           // sfx, create: --no-atime
  bool no_ctime = false;           // sfx, create: --no-ctime
};

// Exit statuses of the vorn command.
inline constexpr int EXIT_OK = 0;
inline constexpr int EXIT_FAILED = 1;
inline constexpr int EXIT_USAGE = 2;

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
