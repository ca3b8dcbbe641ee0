#include "frontend/command_line.hpp"

#include <array>

#include "frontend/extract_command.hpp"
#include "frontend/list_command.hpp"
#include "frontend/test_entries_command.hpp"
#include "platform/text.hpp"

namespace vorn {

namespace {

struct command_entry {
  char letter;
  command_fn command;
  std::string_view allowed;
};

constexpr std::array<command_entry, 4> commands = {{
    {'e', cmd_extract, "xeqyfwn"},
    {'x', cmd_extract, "xeqyfwn"},
    {'l', cmd_list, "v"},
    {'t', cmd_test, "qf"},
}};

// Only ASCII letters change: the argument is UTF-8 and no locale is involved.
char ascii_lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

command_fn parse_command(std::string argument, command_options& options) {
  if (argument.empty()) return cmd_extract;
  const auto equals = argument.rfind('=');
  if (equals != std::string::npos) {
    // Storing the directory does not select it: extract uses it only when w is given too. "xw=a=b"
    // stores "b", then fails on the "=" left in "w=a".
    if (equals + 1 < argument.size()) options.dir = argument.substr(equals + 1);
    argument.resize(equals);
  }
  if (argument.empty()) return nullptr;
  const char letter = ascii_lower(argument.front());
  for (const command_entry& entry : commands) {
    if (entry.letter != letter) continue;
    // The command letter is not applied as an option: "e" keeps paths, "ee" drops them.
    const std::string_view letters = std::string_view(argument).substr(1);
    return apply_option_letters(letters, entry.allowed, options) ? entry.command : nullptr;
  }
  return nullptr;
}

command_fn parse_arguments(const std::vector<std::string>& arguments, command_options& options) {
  std::size_t separator = 0;
  while (separator < arguments.size() && arguments[separator] != "--") ++separator;
  if (separator > 1) return nullptr;
  if (separator < arguments.size()) {
    options.passes_arguments = true;
    options.command_arguments.assign(arguments.begin() + static_cast<std::ptrdiff_t>(separator) + 1,
                                     arguments.end());
  }
  const command_fn command =
      separator == 0 ? cmd_extract : parse_command(from_native(arguments[0]), options);
  return options.passes_arguments && command != cmd_extract ? nullptr : command;
}

bool asks_about_command(const command_options& options) {
  return !options.run_after || options.passes_arguments;
}

bool apply_option_letters(std::string_view letters, std::string_view allowed,
                          command_options& options) {
  for (const char raw : letters) {
    const char letter = ascii_lower(raw);
    if (allowed.find(letter) == std::string_view::npos) return false;
    switch (letter) {
      case 'e': options.keep_paths = false; break;
      case 'f': options.force = true; break;
      case 'n': options.run_after = false; break;
      case 'q': options.quiet = true; break;
      case 'v': options.verbose = true; break;
      case 'w': options.has_dir = true; break;
      case 'x': break;
      case 'y': options.yes_all = true; break;
      default: return false;
    }
  }
  return true;
}

}  // namespace vorn
