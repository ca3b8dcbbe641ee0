// Any bytes as the self-extractor's one command argument, through
// parse_command, compared with the argument's grammar written as patterns:
// a command letter and the option letters that command allows, in either
// case, optionally followed by "=" and a target directory, which runs from
// the last "=" to the end.

#include <regex>
#include <string>

#include "frontend/command_line.hpp"
#include "frontend/extract_command.hpp"
#include "frontend/list_command.hpp"
#include "frontend/test_entries_command.hpp"
#include "fuzz/fuzz_check.hpp"

namespace vorn {
namespace {

struct command_pattern {
  std::regex letters;
  command_fn command;
};

bool has_letter(const std::string& options, char lower) {
  return options.find(lower) != std::string::npos ||
         options.find(static_cast<char>(lower - 'a' + 'A')) != std::string::npos;
}

}  // namespace
}  // namespace vorn

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorn;
  static const command_pattern patterns[] = {
      {std::regex("[eExX][xXeEqQyYfFwWnN]*"), cmd_extract},
      {std::regex("[lL][vV]*"), cmd_list},
      {std::regex("[tT][qQfF]*"), cmd_test},
  };
  const std::string argument(reinterpret_cast<const char*>(data), size);
  command_options options;
  const command_fn chosen = parse_command(argument, options);

  if (argument.empty()) {
    FUZZ_CHECK(chosen == cmd_extract);
    return 0;
  }
  const std::size_t equals = argument.rfind('=');
  const std::string letters = argument.substr(0, equals);
  command_fn expected = nullptr;
  for (const command_pattern& pattern : patterns) {
    if (std::regex_match(letters, pattern.letters)) expected = pattern.command;
  }
  FUZZ_CHECK(chosen == expected);
  if (chosen == nullptr) return 0;

  // What the letters after the command letter set, and the directory.
  const std::string option_letters = letters.substr(1);
  FUZZ_CHECK(options.keep_paths == !has_letter(option_letters, 'e'));
  FUZZ_CHECK(options.force == has_letter(option_letters, 'f'));
  FUZZ_CHECK(options.quiet == has_letter(option_letters, 'q'));
  FUZZ_CHECK(options.verbose == has_letter(option_letters, 'v'));
  FUZZ_CHECK(options.has_dir == has_letter(option_letters, 'w'));
  FUZZ_CHECK(options.yes_all == has_letter(option_letters, 'y'));
  FUZZ_CHECK(options.run_after == !has_letter(option_letters, 'n'));
  FUZZ_CHECK(options.dir == (equals == std::string::npos ? "" : argument.substr(equals + 1)));
  return 0;
}
