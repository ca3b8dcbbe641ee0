#include "tool/command_line.hpp"

#include <algorithm>
#include <iterator>

#include <CLI/CLI.hpp>

namespace vorn {

namespace {

struct codeset_choice {
  const char* name;
  std::uint8_t codeset;
};

constexpr codeset_choice CODESETS[] = {
    {"utf8", CODESET_UTF8},
    {"ucs4", CODESET_UCS4},
    {"sjis", CODESET_NATIVE},
    {"eucjp", CODESET_EUCJP},
};

struct method_choice {
  const char* name;
  method_policy method;
};

constexpr method_choice METHODS[] = {
    {"vor", method_policy::smallest},  // stored where VOR would not come out smaller
    {"stored", method_policy::stored},
};

// The names an option takes, for CLI11's check.
template <typename Choice, std::size_t count>
std::vector<std::string> names_of(const Choice (&choices)[count]) {
  std::vector<std::string> names;
  for (const Choice& choice : choices) names.emplace_back(choice.name);
  return names;
}

// The choice of that name; the check has made sure there is one.
template <typename Choice, std::size_t count>
const Choice& chosen(const Choice (&choices)[count], const std::string& name) {
  return *std::find_if(std::begin(choices), std::end(choices),
                       [&](const Choice& choice) { return name == choice.name; });
}

// What the options that take names were given.
struct named_values {
  std::string method = "vor";
  std::string codeset = "utf8";
};

struct talk_help {
  const char* quiet;
  const char* verbose;
};

// What -q and -v do for each command.
constexpr talk_help WRITING_TALK = {"no progress bar and no summary; warnings and errors only",
                                    "list every entry recorded"};
constexpr talk_help LIST_TALK = {"the names alone", "packed sizes, methods, CRC-32s, attributes too"};
constexpr talk_help READING_TALK = {"no summary; errors only", "name every entry"};

void add_talk_options(CLI::App& command, const talk_help& help, bool& quiet, bool& verbose) {
  CLI::Option* quiet_flag = command.add_flag("-q,--quiet", quiet, help.quiet);
  command.add_flag("-v,--verbose", verbose, help.verbose)->excludes(quiet_flag);
}

// What the writing commands' help ends with.
constexpr const char* REPRODUCIBLE_HELP =
    "With SOURCE_DATE_EPOCH set to a number of seconds since 1970, no time recorded is later\n"
    "than it: the same tree, copied anywhere, then gives the same archive. --no-atime and\n"
    "--no-ctime leave out what a copy changes anyway.";

// The options of the two commands that write archives.
void add_writing_options(CLI::App& command, tool_options& options, named_values& named) {
  command.add_option("OUT", options.output, "the file to write")->required()->type_name("");
  command.add_option("PATH", options.paths, "files and directories to record")
      ->required()
      ->type_name("");
  command.add_option("-m,--method", named.method, "compression: vor (the default) or stored")
      ->check(CLI::IsMember(names_of(METHODS)))
      ->option_text("vor|stored");
  command.add_option("--codeset", named.codeset, "code set of the names (default utf8)")
      ->check(CLI::IsMember(names_of(CODESETS)))
      ->option_text("utf8|ucs4|sjis|eucjp");
  command.add_option("-j,--jobs", options.threads, "encoding threads (default: one per core)")
      ->check(CLI::Range(1u, 1024u))
      ->option_text("N");
  command.add_flag("--follow", options.follow_links,
                   "record what symbolic links point to instead of skipping them");
  command.add_flag("--no-atime", options.no_atime, "record no access times");
  command.add_flag("--no-ctime", options.no_ctime, "record no creation times");
  command.footer(REPRODUCIBLE_HELP);
}

// CLI11's messages can run over several lines; usage errors get one.
std::string one_line(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

const char* codeset_name(std::uint8_t codeset) {
  for (const codeset_choice& choice : CODESETS) {
    if (choice.codeset == codeset) return choice.name;
  }
  return "unknown";
}

parsed_command_line parse_command_line(const std::vector<std::string>& arguments) {
  parsed_command_line parsed;
  tool_options& options = parsed.options;
  bool quiet = false;
  bool verbose = false;
  named_values named;

  CLI::App app("vorn makes self-extractors and archives, and lists, tests and extracts them.",
               "vorn");
  app.set_version_flag("--version", "vorn " VORN_VERSION);
  app.require_subcommand(1);
  app.footer(
      "Run 'vorn COMMAND --help' for the options of one command.\n"
      "SOURCE_DATE_EPOCH in the environment (seconds since 1970) is the latest time sfx and\n"
      "create record, for archives that are the same wherever the tree was copied.");

  CLI::App* sfx = app.add_subcommand("sfx", "make a self-extractor from files and directories");
  add_writing_options(*sfx, options, named);
  CLI::Option* stub = sfx->add_option("--stub", options.stub, "the stub to put in front")
                          ->option_text("FILE");
  sfx->add_flag("--windows", options.windows_stub, "use the installed Windows stub (vornsfx.exe)")
      ->excludes(stub);

  CLI::App* create = app.add_subcommand("create", "make a plain archive from files and directories");
  add_writing_options(*create, options, named);

  CLI::App* list = app.add_subcommand("list", "list the entries of an archive or self-extractor");
  CLI::App* test = app.add_subcommand("test", "decode every entry and check its CRC-32");
  CLI::App* extract = app.add_subcommand("extract", "write every entry below a directory");
  for (CLI::App* reader : {list, test, extract}) {
    reader->add_option("ARCHIVE", options.archive, "an archive or a self-extractor")
        ->required()
        ->type_name("");
  }
  extract->add_option("-C,--directory", options.target_directory,
                      "the directory to extract into (default: the current one)")
      ->option_text("DIR");
  add_talk_options(*sfx, WRITING_TALK, quiet, verbose);
  add_talk_options(*create, WRITING_TALK, quiet, verbose);
  add_talk_options(*list, LIST_TALK, quiet, verbose);
  add_talk_options(*test, READING_TALK, quiet, verbose);
  add_talk_options(*extract, READING_TALK, quiet, verbose);

  // CLI11 would only say that a command is missing.
  if (!arguments.empty() && !arguments.front().empty() && arguments.front().front() != '-') {
    const std::vector<CLI::App*> known = {sfx, create, list, test, extract};
    if (std::none_of(known.begin(), known.end(),
                     [&](const CLI::App* command) { return command->check_name(arguments.front()); })) {
      parsed.exit_status = EXIT_USAGE;
      parsed.error = "vorn: no command " + arguments.front() + " (see vorn --help)\n";
      return parsed;
    }
  }

  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    parsed.output = app.help();
    return parsed;
  } catch (const CLI::CallForVersion& version) {
    parsed.output = std::string(version.what()) + "\n";
    return parsed;
  } catch (const CLI::ParseError& error) {
    parsed.exit_status = EXIT_USAGE;
    parsed.error = "vorn: " + one_line(error.what()) + " (see vorn --help)\n";
    return parsed;
  }

  const std::pair<CLI::App*, tool_command> commands[] = {
      {sfx, tool_command::sfx},   {create, tool_command::create},
      {list, tool_command::list}, {test, tool_command::test},
      {extract, tool_command::extract},
  };
  for (const auto& [command, value] : commands) {
    if (command->parsed()) options.command = value;
  }
  options.method = chosen(METHODS, named.method).method;
  options.codeset = chosen(CODESETS, named.codeset).codeset;
  options.talk = quiet ? verbosity::quiet : verbose ? verbosity::verbose : verbosity::normal;
  parsed.run = true;
  return parsed;
}

}  // namespace vorn
