#include "tool/command_line.hpp"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

namespace vorn {

namespace {

struct codeset_choice {
  const char* name;
  std::uint8_t codeset;
};

// Read three ways: names_of feeds the check, chosen maps a name to its value, codeset_name maps
// back. The help of --codeset spells the names out by hand, so a new row has to be added there as
// well.
constexpr codeset_choice CODESETS[] = {
    {"utf8", CODESET_UTF8},
    {"ucs4", CODESET_UCS4},
    {"sjis", CODESET_NATIVE},
    {"eucjp", CODESET_EUCJP},
};

struct method_choice {
  const char* name;
  method_policy method;
  std::uint8_t compression;
};

// Each stored where it would not come out smaller.
constexpr method_choice METHODS[] = {
    {"zstd", method_policy::smallest, METHOD_ZSTD},
    {"vor", method_policy::smallest, METHOD_VOR},
    {"stored", method_policy::stored, METHOD_ZSTD},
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
  // find_if gives the end of the array when nothing matches, which must not be dereferenced. No
  // check looks at the defaults in given_values, so they have to be names from the tables too.
  return *std::find_if(std::begin(choices), std::end(choices),
                       [&](const Choice& choice) { return name == choice.name; });
}

// -0 stores; -1 to -9 say how hard zstd works (archive/writing/zstd_levels),
// or VOR, mapped to the levels its encoder has: the greedy one up to -6 (the
// default's number, as in gzip and zip), the smallest from -7 on.
constexpr int STORED_LEVEL = 0;
constexpr int LAST_GREEDY_LEVEL = 6;
// Has to stay a single digit: the flags are one-character options, and level_flags_formatter
// recognises them by a name of two characters.
constexpr int MAX_LEVEL = 9;
// Has to be the flag that STORED_LEVEL gives in add_writing_options: of the ten, that one carries
// the help text and is the one the formatter shows.
constexpr const char* FIRST_LEVEL_FLAG = "-0";

// More components than any path the systems take can hold.
constexpr unsigned MAX_STRIPPED_COMPONENTS = 65535;

// What the options that take names or exclude each other were given.
struct given_values {
  std::string method = "zstd";
  // Lies outside the flags' range of 0 to 9, so that finished() can tell -0 from no level; without
  // one, options.level keeps its initial value.
  int level = -1;  // none given
  std::string codeset = "utf8";
  bool quiet = false;
  bool verbose = false;
  bool overwrite = false;
  bool skip_existing = false;
};

struct talk_help {
  const char* quiet;
  const char* verbose;
};

// What -q and -v do for each command.
constexpr talk_help WRITING_TALK = {"errors only, and the one line of what was left out",
                                    "list every entry recorded"};
constexpr talk_help LIST_TALK = {"the names alone", "packed sizes, methods, CRC-32s, attributes too"};
constexpr talk_help READING_TALK = {"errors only", "name every entry"};

// Each command binds the same two fields of given, which works because one run parses one command.
// CLI11 keeps references to them, so given must outlive the parsing.
void add_talk_options(CLI::App& command, const talk_help& help, given_values& given) {
  command.add_flag("-q,--quiet", given.quiet, help.quiet);
  command.add_flag("-v,--verbose", given.verbose, help.verbose);
}

constexpr const char* EXIT_STATUS_HELP =
    "Exit status: 0 all done; 1 done, but not all: an input left out, an entry that failed,\n"
    "a file already there that stopped an extraction, a damaged or cut archive; 2 nothing\n"
    "done: a usage error, an input that cannot be used, an output that cannot be written.";

// What the writing commands' help ends with.
constexpr const char* WRITING_HELP =
    "OUT is replaced only once the archive is complete, and only where it is a regular file:\n"
    "a symbolic link as OUT is refused (name the file it points to), and so is an OUT that is\n"
    "one of the PATHs or lies inside one. OUT - writes the archive to standard output.\n"
    "With SOURCE_DATE_EPOCH set to a number of seconds since 1970, no time recorded is later\n"
    "than it: the same tree, copied anywhere, then gives the same archive. --no-atime and\n"
    "--no-ctime leave out what a copy changes anyway.";

constexpr const char* WRITING_EXCLUDE_HELP =
    "Names are recorded below each PATH's parent, and a PATH . (the current directory, or DIR\n"
    "of -C) records what it holds at the top. --exclude PATTERN leaves out the names it\n"
    "matches (before --prefix), with everything below them: ? is one character and * any run\n"
    "of them, neither crossing a /, ** any run crossing it, [a-z] one of a set; a PATTERN\n"
    "without a / matches a name at any depth.";

constexpr const char* WINDOWS_NAMES_HELP =
    "With a Windows stub, names that Windows cannot hold, and names that differ from another\n"
    "only in case, stop vorn sfx before it writes anything; --skip-windows-names leaves them\n"
    "out instead.";

constexpr const char* READING_HELP =
    "ARCHIVE - reads the archive from standard input. PATTERNs choose entries by their names,\n"
    "with / between directories: ? is one character and * any run of them, neither crossing\n"
    "a /, ** any run crossing it, [a-z] one of a set; a PATTERN takes everything below the\n"
    "directories it names. A PATTERN that matches no entry stops the command before it does\n"
    "anything (exit status 2).";

constexpr const char* EXCLUDE_HELP =
    "--exclude takes the same patterns; one without a / matches a name at any depth, so that\n"
    "--exclude '*.o' leaves out every .o file, and --exclude .git every .git directory.";

constexpr const char* EXTRACT_HELP =
    "A file already at an entry's name is kept, and stops the extraction, unless --overwrite\n"
    "or --skip-existing says otherwise; directories already there are used as they are.\n"
    "A symbolic link whose target is absolute, or leads outside DIR from the link's own\n"
    "directory, is refused unless --allow-outside-links; nothing is ever written through one.\n"
    "--strip-components N leaves out the first N components of every path, as tar does: an\n"
    "entry with N components or fewer is passed over, and counted so; what is left of a\n"
    "path is checked as any path is.\n"
    "-O writes the data of the files chosen one after another to standard output, and makes\n"
    "nothing on disk: directories and links give nothing, and the count goes to standard\n"
    "error. An entry that fails its checks is named there, as extraction names it, with\n"
    "status 1; what of it decoded was written all the same, as tar does. A terminal as\n"
    "standard output is refused unless --force.";

constexpr const char* RUN_HELP =
    "--run COMMAND makes a self-extractor that, once every entry is extracted, runs COMMAND\n"
    "in the directory it extracted into (through /bin/sh -c on Linux, as a command line on\n"
    "Windows) and exits with its status. Arguments after -- on its own command line go to\n"
    "COMMAND: on Linux as \"$@\", on Windows after its command line. Its listing (l) shows\n"
    "the command, and its letter n extracts without running it. With --temporary it\n"
    "extracts, unless w= says where, into a new private temporary directory, removed once\n"
    "COMMAND has run.";

std::string paragraphs(std::initializer_list<const char*> texts) {
  std::string joined;
  // The line break goes before each text but the first: "a" and "b" give "a\nb", with no blank
  // line between them and no break at the end.
  for (const char* text : texts) joined += (joined.empty() ? "" : "\n") + std::string(text);
  return joined;
}

// Shows the ten level flags as one line of the help.
class level_flags_formatter : public CLI::Formatter {
 public:
  // An empty string drops the option from the help. -1 to -9 are dropped; -0 passes and appears
  // under the name that make_option_name gives it.
  std::string make_option(const CLI::Option* option, bool positional) const override {
    const std::string name = option->get_name();
    const bool level = name.size() == 2 && name[0] == '-' && name[1] >= '0' && name[1] <= '9';
    if (level && name != FIRST_LEVEL_FLAG) return {};
    return CLI::Formatter::make_option(option, positional);
  }
  std::string make_option_name(const CLI::Option* option, bool positional) const override {
    if (option->get_name() == FIRST_LEVEL_FLAG) return "-0 ... -9";
    return CLI::Formatter::make_option_name(option, positional);
  }
};

// --exclude and --exclude-from, which every command has.
void add_exclude_options(CLI::App& command, tool_options& options) {
  // An option bound to a vector would otherwise take the arguments after it too: in --exclude
  // '*.o' out dir, out and dir would become patterns. This way each --exclude takes one value, and
  // repeated ones add up.
  command.add_option("--exclude", options.excludes, "leave out the entries PATTERN names (repeatable)")
      ->allow_extra_args(false)
      ->option_text("PATTERN");
  command.add_option("--exclude-from", options.exclude_files,
                     "leave out what the patterns in FILE name, one a line (repeatable)")
      ->allow_extra_args(false)
      ->option_text("FILE");
}

// The options of the two commands that write archives.
void add_writing_options(CLI::App& command, tool_options& options, given_values& given) {
  command.add_option("OUT", options.output, "the file to write, or - for standard output")
      ->required()
      ->type_name("");
  command.add_option("PATH", options.paths, "files and directories to record")
      ->required()
      ->type_name("");
  command.add_option("-C,--directory", options.source_directory,
                     "take relative PATHs from DIR; . there records what DIR holds")
      ->option_text("DIR");
  command.add_option("--prefix", options.prefix, "record every name below the directories P")
      ->option_text("P/");
  add_exclude_options(command, options);
  command.add_option("-m,--method", given.method, "compression: zstd (the default), vor or stored")
      ->check(CLI::IsMember(names_of(METHODS)))
      ->option_text("zstd|vor|stored");
  for (int level = STORED_LEVEL; level <= MAX_LEVEL; ++level) {
    CLI::Option* flag = command.add_flag_callback(
        "-" + std::to_string(level), [&given, level] { given.level = level; },
        level == STORED_LEVEL ? "-0 stores; -1 fastest to -9 smallest, -6 the default" : "");
    flag->trigger_on_parse();  // the last one given counts
  }
  command.add_option("--codeset", given.codeset, "code set of the names (default utf8)")
      ->check(CLI::IsMember(names_of(CODESETS)))
      ->option_text("utf8|ucs4|sjis|eucjp");
  command.add_option("-j,--jobs", options.threads,
                     "encoding threads; 0, the default, is one per hardware thread")
      ->check(CLI::Range(0u, 1024u))
      ->option_text("N");
  command.add_flag("--follow", options.follow_links,
                   "record what symbolic links point to instead of the links");
  command.add_flag("--no-atime", options.no_atime, "record no access times");
  command.add_flag("--no-ctime", options.no_ctime, "record no creation times");
}

// CLI11's messages can run over several lines; usage errors get one.
std::string one_line(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The option an argument names, for arguments that look like one.
std::string option_named(const std::string& argument) {
  // Without an = find returns npos, and substr takes the whole argument. --jobs=4 gives --jobs
  // and, below, -j4 gives -j; of grouped flags such as -qv just the first is named.
  if (argument.rfind("--", 0) == 0) return argument.substr(0, argument.find('='));
  return argument.substr(0, 2);
}

bool looks_like_option(const std::string& argument) {
  // A lone - is an operand, standing for standard input or output. -- passes for an option here,
  // so unknown_option has to stop at it first.
  return argument.size() > 1 && argument.front() == '-';
}

class command_line_parser {
 public:
  command_line_parser() : app_("vorn makes self-extractors and archives, and lists, tests and extracts them.",
                               "vorn") {
    app_.formatter(std::make_shared<level_flags_formatter>());
    // An argument such as /dir/out.exe is a path on Windows too, never an
    // option; the commands added below inherit this.
    app_.allow_windows_style_options(false);
    app_.set_version_flag("--version", "vorn " VORN_VERSION);
    app_.require_subcommand(1);
    app_.footer(paragraphs(
        {"Run 'vorn help COMMAND' or 'vorn COMMAND --help' for the options of one command.\n"
         "An argument that starts with - is an option, unless it comes after --; - alone\n"
         "stands for standard output (OUT) or standard input (ARCHIVE).\n"
         "SOURCE_DATE_EPOCH in the environment (seconds since 1970) is the latest time sfx and\n"
         "create record, for archives that are the same wherever the tree was copied.\n"
         "On a terminal, sfx, create, extract and test draw their progress on standard error,\n"
         "unless -q is given.",
         EXIT_STATUS_HELP}));

    tool_options& options = parsed_.options;
    CLI::App* sfx = add("sfx", "make a self-extractor from files and directories", tool_command::sfx);
    add_writing_options(*sfx, options, given_);
    sfx->add_option("--stub", options.stub, "the stub to put in front (a PE or ELF executable)")
        ->option_text("FILE");
    sfx->add_flag("--windows", options.windows_stub, "use the installed Windows stub (vornsfx.exe)");
    sfx->add_flag("--skip-windows-names", options.skip_windows_names,
                  "with a Windows stub, leave out the names it would refuse or take for another's");
    sfx->add_option("--run", options.run_command, "the command the self-extractor runs after extracting")
        ->option_text("COMMAND");
    sfx->add_flag("--temporary", options.temporary,
                  "with --run: extract into a temporary directory, removed afterwards");
    sfx->footer(
        paragraphs({WRITING_HELP, WRITING_EXCLUDE_HELP, WINDOWS_NAMES_HELP, RUN_HELP, EXIT_STATUS_HELP}));

    CLI::App* create =
        add("create", "make a plain archive from files and directories", tool_command::create);
    add_writing_options(*create, options, given_);
    create->footer(paragraphs({WRITING_HELP, WRITING_EXCLUDE_HELP, EXIT_STATUS_HELP}));

    CLI::App* list = add("list", "list the entries of an archive or self-extractor", tool_command::list);
    CLI::App* test = add("test", "decode every entry and check its size and CRC-32", tool_command::test);
    CLI::App* extract = add("extract", "write every entry below a directory", tool_command::extract);
    for (CLI::App* reader : {list, test, extract}) {
      reader->add_option("ARCHIVE", options.archive,
                         "an archive or a self-extractor, or - for standard input")
          ->required()
          ->type_name("");
      reader->add_option("PATTERN", options.patterns, "the entries to take (default: all)")
          ->type_name("");
      add_exclude_options(*reader, options);
    }
    list->add_flag("--json", options.json,
                   "one JSON document: the archive's layout, code set and stub, every entry's fields");
    list->footer(paragraphs({READING_HELP, EXCLUDE_HELP, EXIT_STATUS_HELP}));
    test->footer(paragraphs({READING_HELP, EXCLUDE_HELP, EXIT_STATUS_HELP}));
    extract->add_option("-C,--directory", options.target_directory,
                        "the directory to extract into (default: the current one)")
        ->option_text("DIR");
    extract->add_flag("--overwrite", given_.overwrite,
                      "replace files already there (never a directory, never through a link)");
    extract->add_flag("--skip-existing", given_.skip_existing, "keep files already there and go on");
    extract->add_flag("--allow-outside-links", options.allow_outside_links,
                      "make links whose targets are absolute or lead outside DIR");
    extract->add_option("--strip-components", options.strip_components,
                        "leave out the first N components of every path")
        ->check(CLI::Range(0u, MAX_STRIPPED_COMPONENTS))
        ->option_text("N");
    extract->add_flag("-O,--to-stdout", options.to_standard_output,
                      "write the files' data to standard output, in archive order, and nothing to disk");
    extract->add_flag("--force", options.force, "with -O: write even to a terminal");
    extract->footer(paragraphs({READING_HELP, EXCLUDE_HELP, EXTRACT_HELP, EXIT_STATUS_HELP}));
    add_talk_options(*sfx, WRITING_TALK, given_);
    add_talk_options(*create, WRITING_TALK, given_);
    add_talk_options(*list, LIST_TALK, given_);
    add_talk_options(*test, READING_TALK, given_);
    add_talk_options(*extract, READING_TALK, given_);

    // Taken before CLI11 sees the arguments; here for the list of commands.
    app_.add_subcommand("help", "the help of vorn, or of one COMMAND");
  }

  parsed_command_line parse(const std::vector<std::string>& arguments) {
    if (arguments.empty()) {
      return refused("a command is required: sfx, create, list, test, extract or help", nullptr);
    }
    const std::string& first = arguments.front();
    if (first == "help") return help(arguments);
    // Options cannot come before the command: "vorn -q list a" is refused with -q as unknown. The
    // three let through make app_.parse throw below, so finished() runs only with command_ set.
    if (looks_like_option(first)) {
      if (first != "-h" && first != "--help" && first != "--version") {
        return refused("unknown option " + option_named(first), nullptr);
      }
    } else {
      command_ = find(first);
      if (command_ == nullptr) return refused("no command " + first, nullptr);
      if (const std::string unknown = unknown_option(arguments); !unknown.empty()) {
        return refused("unknown option " + unknown, command_);
      }
    }

    // CLI11's parse for a vector expects the arguments last first, without the program's name, and
    // consumes them from the back.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    // CallForHelp and CallForVersion derive from ParseError, so their handlers have to stand
    // before its own; otherwise --help would end as a usage error.
    try {
      app_.parse(reversed);
    } catch (const CLI::CallForHelp&) {
      // CLI11 passes this on to the command it has parsed, so "vorn list --help" shows the help of
      // list.
      parsed_.output = app_.help();
      return parsed_;
    } catch (const CLI::CallForVersion& version) {
      parsed_.output = std::string(version.what()) + "\n";
      return parsed_;
    } catch (const CLI::ParseError& error) {
      return refused(one_line(error.what()), command_);
    }
    return finished();
  }

 private:
  struct known_command {
    CLI::App* app;
    tool_command command;
  };

  // find() knows just the commands added through here. The help entry goes to app_ directly, so
  // "vorn help help" is refused.
  CLI::App* add(const char* name, const char* description, tool_command command) {
    CLI::App* app = app_.add_subcommand(name, description);
    commands_.push_back({app, command});
    return app;
  }

  CLI::App* find(const std::string& name) const {
    for (const known_command& known : commands_) {
      if (known.app->check_name(name)) return known.app;
    }
    return nullptr;
  }

  // The first argument before "--" that looks like an option the command
  // does not have; CLI11 would take "-9" for an operand.
  std::string unknown_option(const std::vector<std::string>& arguments) const {
    // Starts after the command's name. Option values are looked at as well, so one that begins
    // with - has to be joined to its option: "-C -x" is refused for -x, while "--directory=-x"
    // passes.
    for (auto it = arguments.begin() + 1; it != arguments.end() && *it != "--"; ++it) {
      if (!looks_like_option(*it)) continue;
      const std::string name = option_named(*it);
      if (name != "-h" && name != "--help" && command_->get_option_no_throw(name) == nullptr) {
        return name;
      }
    }
    return {};
  }

  parsed_command_line help(const std::vector<std::string>& arguments) {
    const bool about_help =
        arguments.size() == 2 && (arguments[1] == "-h" || arguments[1] == "--help");
    if (arguments.size() == 1 || about_help) {
      parsed_.output = app_.help();
      return parsed_;
    }
    CLI::App* command = find(arguments[1]);
    if (command == nullptr) return refused("no command " + arguments[1], nullptr);
    if (arguments.size() > 2) return refused("help takes one COMMAND", nullptr);
    parsed_.output = command->help("vorn");
    return parsed_;
  }

  // Checks what CLI11 leaves to us, and fills the record.
  parsed_command_line finished() {
    tool_options& options = parsed_.options;
    if (given_.quiet && given_.verbose) return refused("-q and -v exclude each other", command_);
    if (!options.stub.empty() && options.windows_stub) {
      return refused("--stub and --windows exclude each other", command_);
    }
    const CLI::Option* run = command_->get_option_no_throw("--run");
    if (run != nullptr && run->count() > 0 && options.run_command.empty()) {
      return refused("an empty COMMAND runs nothing", command_);
    }
    if (!is_representable(CODESET_UCS4, options.run_command)) {
      return refused("COMMAND is no UTF-8 text", command_);
    }
    if (options.temporary && options.run_command.empty()) {
      return refused("--temporary needs --run", command_);
    }
    if (options.force && !options.to_standard_output) return refused("--force needs -O", command_);
    const CLI::Option* target = command_->get_option_no_throw("-C");
    if (options.to_standard_output && target != nullptr && target->count() > 0) {
      return refused("-O and -C exclude each other", command_);
    }
    if (given_.overwrite && given_.skip_existing) {
      return refused("--overwrite and --skip-existing exclude each other", command_);
    }
    if (options.json && (given_.quiet || given_.verbose)) {
      return refused(std::string("--json and ") + (given_.quiet ? "-q" : "-v") + " exclude each other",
                     command_);
    }
    for (const known_command& known : commands_) {
      if (known.app == command_) options.command = known.command;
    }
    const bool writing =
        options.command == tool_command::sfx || options.command == tool_command::create;
    if (writing && options.output.empty()) return refused("an empty OUT names no file", command_);
    if (std::find(options.paths.begin(), options.paths.end(), "") != options.paths.end()) {
      return refused("an empty PATH names no file", command_);
    }
    if (!writing && options.archive.empty()) {
      return refused("an empty ARCHIVE names no file", command_);
    }
    const CLI::Option* directory = command_->get_option_no_throw("-C");
    const std::string& directory_given = writing ? options.source_directory : options.target_directory;
    if (directory != nullptr && directory->count() > 0 && directory_given.empty()) {
      return refused("an empty DIR names no directory", command_);
    }
    for (const auto* patterns : {&options.patterns, &options.excludes}) {
      if (std::find(patterns->begin(), patterns->end(), "") != patterns->end()) {
        return refused("an empty PATTERN names no entry", command_);
      }
    }
    if (std::find(options.exclude_files.begin(), options.exclude_files.end(), "") !=
        options.exclude_files.end()) {
      return refused("an empty FILE names no file", command_);
    }
    options.method = chosen(METHODS, given_.method).method;
    options.compression = chosen(METHODS, given_.method).compression;
    if (given_.level >= 0) {
      const CLI::Option* method = command_->get_option_no_throw("--method");
      const bool stored = given_.level == STORED_LEVEL;
      if (method->count() > 0 && (options.method == method_policy::stored) != stored) {
        return refused("-m " + given_.method + " and -" + std::to_string(given_.level) +
                           " exclude each other",
                       command_);
      }
      if (stored) options.method = method_policy::stored;
      options.level = given_.level <= LAST_GREEDY_LEVEL ? vor_level::greedy : vor_level::smallest;
      if (!stored) options.zstd_level = static_cast<unsigned>(given_.level);
    }
    options.codeset = chosen(CODESETS, given_.codeset).codeset;
    options.talk = given_.quiet     ? verbosity::quiet
                   : given_.verbose ? verbosity::verbose
                                    : verbosity::normal;
    options.existing = given_.overwrite       ? existing_files::overwrite
                       : given_.skip_existing ? existing_files::skip
                                              : existing_files::stop;
    parsed_.run = true;
    return parsed_;
  }

  // A usage error, pointing to the help of `command` (of vorn when null).
  parsed_command_line refused(const std::string& text, const CLI::App* command) {
    // An unknown command foo gives "vorn: no command foo (see vorn --help)"; an error within list
    // ends in "(see vorn list --help)". Options read so far stay in the record, but run is false.
    parsed_.exit_status = EXIT_USAGE;
    const std::string help = command == nullptr ? "vorn --help" : "vorn " + command->get_name() + " --help";
    parsed_.error = "vorn: " + text + " (see " + help + ")\n";
    parsed_.run = false;
    return parsed_;
  }

  CLI::App app_;
  std::vector<known_command> commands_;
  CLI::App* command_ = nullptr;
  given_values given_;
  parsed_command_line parsed_;
};

}  // namespace

// The reverse of the lookup for --codeset. The result is a string literal, so there is nothing to
// free; a value outside the table gives "unknown" instead of failing.
const char* codeset_name(std::uint8_t codeset) {
  for (const codeset_choice& choice : CODESETS) {
    if (choice.codeset == codeset) return choice.name;
  }
  return "unknown";
}

// A fresh parser for each call keeps the values of one parse out of the next; the record is
// returned by value and outlives it.
parsed_command_line parse_command_line(const std::vector<std::string>& arguments) {
  return command_line_parser().parse(arguments);
}

}  // namespace vorn
