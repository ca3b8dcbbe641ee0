/*
 * Checks how parse_command_line turns a list of arguments into a parsed_command_line: either a
 * tool_options record to run with, or an exit status with text for one of two streams. Two tables
 * drive the bulk of it, one of command lines that run and the records they give, one of usage
 * errors and the lines they print; a parameterized test walks each table. Expected records start
 * from a default tool_options, so a row spells out only the fields its arguments change. Separate
 * tests cover help, the version line and the names of code sets.
 */
#include "tool/command_line.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace vorn {
namespace {

using arguments = std::vector<std::string>;

// A command line that runs, and the record it must give.
struct accepted_case {
  // Becomes the last part of the test's name, so it must be unique in its table and hold only
  // letters, digits and underscores, which is what GoogleTest accepts.
  const char* title;
  // Starts with the command; the program's own name is not part of it.
  arguments given;
  tool_options expected;
};

// GoogleTest finds this by argument-dependent lookup. Without it a failing case would be shown as
// a dump of the struct's bytes.
void PrintTo(const accepted_case& test_case, std::ostream* out) { *out << test_case.title; }

// Fields beyond the command keep the defaults of tool_options. The rows thus check that an option
// not given leaves its field alone, not what the default value is.
tool_options make(tool_command command) {
  tool_options options;
  options.command = command;
  return options;
}

// Each block scopes its own `expected`, so a field set for one row cannot leak into the next. A
// new row needs a fresh record from make().
std::vector<accepted_case> accepted_cases() {
  std::vector<accepted_case> cases;
  {
    // The first operand is the output and the rest are paths, kept in order and as typed.
    tool_options expected = make(tool_command::sfx);
    expected.output = "out";
    expected.paths = {"a", "dir/b"};
    cases.push_back({"SfxDefaults", {"sfx", "out", "a", "dir/b"}, expected});
  }
  {
    // "sjis" is recorded as CODESET_NATIVE; there is no separate value for it in these tests. The
    // value of each option here is its own argument, as in "-j", "4".
    tool_options expected = make(tool_command::create);
    expected.output = "out.vorn";
    expected.paths = {"a"};
    expected.method = method_policy::stored;
    expected.codeset = CODESET_NATIVE;
    expected.threads = 4;
    expected.talk = verbosity::quiet;
    cases.push_back({"CreateWithEveryWritingOption",
                     {"create", "-m", "stored", "--codeset", "sjis", "-j", "4", "-q", "out.vorn", "a"},
                     expected});
  }
  {
    // "--codeset=eucjp" joins the value with '=' and must give the same as two arguments would.
    tool_options expected = make(tool_command::sfx);
    expected.output = "out.exe";
    expected.paths = {"a"};
    expected.windows_stub = true;
    expected.follow_links = true;
    expected.talk = verbosity::verbose;
    expected.codeset = CODESET_EUCJP;
    cases.push_back({"SfxWindowsFollowVerbose",
                     {"sfx", "--windows", "--follow", "-v", "--codeset=eucjp", "out.exe", "a"},
                     expected});
  }
  {
    // Options may follow the operands: "out" and "a" are still taken as output and path. The
    // method is typed "vor" but recorded as method_policy::smallest.
    tool_options expected = make(tool_command::sfx);
    expected.output = "out";
    expected.paths = {"a"};
    expected.stub = "stubs/vornsfx.exe";
    expected.codeset = CODESET_UCS4;
    expected.method = method_policy::smallest;
    cases.push_back({"SfxStubOptionsAfterOperands",
                     {"sfx", "out", "a", "--stub", "stubs/vornsfx.exe", "--codeset", "ucs4", "-m", "vor"},
                     expected});
  }
  {
    // "--" ends the options, so "-out" and "-a" are names although they start with a dash. The
    // command itself stands before it.
    tool_options expected = make(tool_command::sfx);
    expected.output = "-out";
    expected.paths = {"-a"};
    cases.push_back({"NamesAfterDoubleDash", {"sfx", "--", "-out", "-a"}, expected});
  }
  {
    tool_options expected = make(tool_command::create);
    expected.output = "o";
    expected.paths = {"p"};
    expected.codeset = CODESET_UTF8;
    cases.push_back({"CreateUtf8", {"create", "--codeset", "utf8", "o", "p"}, expected});
  }
  {
    // The two flags stand on either side of the operands and set separate fields.
    tool_options expected = make(tool_command::create);
    expected.output = "o";
    expected.paths = {"p"};
    expected.no_atime = true;
    expected.no_ctime = true;
    cases.push_back({"CreateWithoutAccessAndCreationTimes", {"create", "--no-atime", "o", "p", "--no-ctime"},
                     expected});
  }
  {
    // Only no_atime is set: the flag must not bring no_ctime with it.
    tool_options expected = make(tool_command::sfx);
    expected.output = "o";
    expected.paths = {"p"};
    expected.no_atime = true;
    cases.push_back({"SfxWithoutAccessTimes", {"sfx", "--no-atime", "o", "p"}, expected});
  }
  {
    // Commands that read an archive put their first operand into `archive`, and `output` stays at
    // its default.
    tool_options expected = make(tool_command::list);
    expected.archive = "a.sfx";
    expected.talk = verbosity::verbose;
    cases.push_back({"ListVerbose", {"list", "-v", "a.sfx"}, expected});
  }
  {
    tool_options expected = make(tool_command::test);
    expected.archive = "a.sfx";
    expected.talk = verbosity::quiet;
    cases.push_back({"TestQuiet", {"test", "a.sfx", "--quiet"}, expected});
  }
  {
    // For extract, -C fills target_directory; for sfx the same letter fills source_directory (see
    // SfxOfADirectorysContents). The space in "out dir" does not split the argument.
    tool_options expected = make(tool_command::extract);
    expected.archive = "a.sfx";
    expected.target_directory = "out dir";
    cases.push_back({"ExtractIntoDirectory", {"extract", "-C", "out dir", "a.sfx"}, expected});
  }
  {
    tool_options expected = make(tool_command::extract);
    expected.archive = "a.sfx";
    cases.push_back({"ExtractHere", {"extract", "a.sfx"}, expected});
  }
  {
    tool_options expected = make(tool_command::extract);
    expected.archive = "a.sfx";
    expected.existing = existing_files::overwrite;
    cases.push_back({"ExtractOverwriting", {"extract", "--overwrite", "a.sfx"}, expected});
  }
  {
    // A lone "-" is an operand, not an option. It is passed on as it stands in the record, and
    // what follows it is still read as an option.
    tool_options expected = make(tool_command::extract);
    expected.archive = "-";
    expected.existing = existing_files::skip;
    cases.push_back({"ExtractStandardInputSkippingExisting", {"extract", "-", "--skip-existing"}, expected});
  }
  {
    // "-j0" joins the value to the short option. The record leaves `threads` alone, so this row
    // holds only while 0 is the default, as the help states.
    tool_options expected = make(tool_command::create);
    expected.output = "-";
    expected.paths = {"a"};
    cases.push_back({"CreateToStandardOutputWithAllThreads", {"create", "-j0", "-", "a"}, expected});
  }
  {
    tool_options expected = make(tool_command::sfx);
    expected.output = "o.exe";
    expected.paths = {"a"};
    expected.windows_stub = true;
    expected.skip_windows_names = true;
    cases.push_back({"SfxSkippingWindowsNames", {"sfx", "--windows", "--skip-windows-names", "o.exe", "a"},
                     expected});
  }
  {
    // Only the first "--" ends the options. After it "-9" is the output rather than a level, and
    // the second "--" is a path like any other.
    tool_options expected = make(tool_command::create);
    expected.output = "-9";
    expected.paths = {"--", "-q"};
    cases.push_back({"DashedNamesAfterDoubleDash", {"create", "--", "-9", "--", "-q"}, expected});
  }
  {
    // Repeated --exclude options gather in the order given, in both spellings and with -9 standing
    // between them. The prefix keeps its trailing slash, and --exclude-from records just the
    // file's name here; selection_of is what reads such a file.
    tool_options expected = make(tool_command::sfx);
    expected.output = "out.sfx";
    expected.paths = {"."};
    expected.source_directory = "build dir";
    expected.prefix = "app-1.0/";
    expected.excludes = {"*.o", ".git"};
    expected.exclude_files = {"ignore.txt"};
    expected.level = vor_level::smallest;
    cases.push_back({"SfxOfADirectorysContents",
                     {"sfx", "-C", "build dir", "--prefix", "app-1.0/", "--exclude", "*.o", "-9",
                      "--exclude=.git", "--exclude-from", "ignore.txt", "out.sfx", "."},
                     expected});
  }
  {
    // -0 is recorded as a method, not as a level: `level` stays at its default.
    tool_options expected = make(tool_command::create);
    expected.output = "o";
    expected.paths = {"p"};
    expected.method = method_policy::stored;
    cases.push_back({"LevelZeroStores", {"create", "-0", "o", "p"}, expected});
  }
  {
    // The record sets neither method nor level, so -6 must replace the earlier -9 entirely, and -m
    // vor with -6 must come out as the defaults.
    tool_options expected = make(tool_command::create);
    expected.output = "o";
    expected.paths = {"p"};
    cases.push_back({"TheLastLevelCounts", {"create", "-9", "-m", "vor", "-6", "o", "p"}, expected});
  }
  {
    // "-0q" is a level and a flag in one argument. -m stored and -0 ask for the same thing and so
    // go together, while -m stored with -9 is refused below.
    tool_options expected = make(tool_command::create);
    expected.output = "o";
    expected.paths = {"p"};
    expected.method = method_policy::stored;
    expected.talk = verbosity::quiet;
    cases.push_back({"LevelJoinedWithAFlag", {"create", "-m", "stored", "-0q", "o", "p"}, expected});
  }
  {
    tool_options expected = make(tool_command::list);
    expected.archive = "a.vorn";
    expected.patterns = {"docs/**", "*.txt"};
    expected.excludes = {"*.o"};
    expected.json = true;
    cases.push_back({"ListPatternsAsJson", {"list", "--json", "a.vorn", "docs/**", "--exclude", "*.o", "*.txt"},
                     expected});
  }
  {
    // The "--" may come after the archive too; it is dropped, and "-odd" becomes a pattern. The
    // two --exclude-from spellings add to one list, in order.
    tool_options expected = make(tool_command::extract);
    expected.archive = "a.vorn";
    expected.target_directory = "out";
    expected.patterns = {"-odd"};
    expected.exclude_files = {"one", "two"};
    cases.push_back({"ExtractPatternAfterDoubleDash",
                     {"extract", "--exclude-from", "one", "-C", "out", "--exclude-from=two", "a.vorn", "--", "-odd"},
                     expected});
  }
  return cases;
}

// Adds nothing to the base class; TEST_P needs a fixture type that carries the parameter.
class AcceptedCommandLine : public ::testing::TestWithParam<accepted_case> {};

// Compares field by field, so a failure points at the one that differs. A field added to
// tool_options goes unchecked until it gets a line here.
TEST_P(AcceptedCommandLine, GivesTheRecord) {
  const accepted_case& test = GetParam();
  const parsed_command_line parsed = parse_command_line(test.given);
  // Stops at a refused command line, whose options would only add misleading failures, and shows
  // the message that refused it.
  ASSERT_TRUE(parsed.run) << parsed.error;
  // A command line that runs leaves nothing to print on either stream.
  EXPECT_EQ(parsed.output, "");
  EXPECT_EQ(parsed.error, "");
  const tool_options& got = parsed.options;
  const tool_options& want = test.expected;
  EXPECT_EQ(got.command, want.command);
  EXPECT_EQ(got.output, want.output);
  EXPECT_EQ(got.paths, want.paths);
  EXPECT_EQ(got.archive, want.archive);
  EXPECT_EQ(got.target_directory, want.target_directory);
  EXPECT_EQ(got.method, want.method);
  EXPECT_EQ(got.codeset, want.codeset);
  EXPECT_EQ(got.threads, want.threads);
  EXPECT_EQ(got.talk, want.talk);
  EXPECT_EQ(got.stub, want.stub);
  EXPECT_EQ(got.windows_stub, want.windows_stub);
  EXPECT_EQ(got.follow_links, want.follow_links);
  EXPECT_EQ(got.no_atime, want.no_atime);
  EXPECT_EQ(got.no_ctime, want.no_ctime);
  EXPECT_EQ(got.skip_windows_names, want.skip_windows_names);
  EXPECT_EQ(got.existing, want.existing);
  EXPECT_EQ(got.source_directory, want.source_directory);
  EXPECT_EQ(got.prefix, want.prefix);
  EXPECT_EQ(got.patterns, want.patterns);
  EXPECT_EQ(got.excludes, want.excludes);
  EXPECT_EQ(got.exclude_files, want.exclude_files);
  EXPECT_EQ(got.json, want.json);
  EXPECT_EQ(got.level, want.level);
}

// The lambda turns the title into the test's name, as in
// Cases/AcceptedCommandLine.GivesTheRecord/SfxDefaults, which can be used to filter for a single
// row.
INSTANTIATE_TEST_SUITE_P(Cases, AcceptedCommandLine, ::testing::ValuesIn(accepted_cases()),
                         [](const auto& test_case) { return std::string(test_case.param.title); });

// A usage error and the one line it must print.
struct refused_case {
  const char* title;
  arguments given;
  // The whole text with its newline, or nullptr where only the form of the message is checked.
  const char* error;
};

void PrintTo(const refused_case& test_case, std::ostream* out) { *out << test_case.title; }

// The closing hint names the command's own help once a command is known, and the main help
// otherwise. An option belongs to its command: -9 is unknown to extract, and --verbose is unknown
// before any command. A conflict is reported in a fixed order and spelling, whatever was typed:
// "-0 --method=vor" gives "-m vor and -0". In LevelIsNoOut, -9 is taken as the level, so
// "src/a.txt" becomes OUT and PATH is what is missing. Thread counts run from 0 to 1024, so 1025
// is the first refused, and the "-1" after -j is read as its value.
const refused_case REFUSED_CASES[] = {
    {"Nothing", {}, "vorn: a command is required: sfx, create, list, test, extract or help (see vorn --help)\n"},
    {"UnknownCommand", {"zip", "out", "a"}, "vorn: no command zip (see vorn --help)\n"},
    {"UnknownOptionBeforeTheCommand", {"-V"}, "vorn: unknown option -V (see vorn --help)\n"},
    {"CommandOptionBeforeTheCommand", {"--verbose", "list", "a"}, "vorn: unknown option --verbose (see vorn --help)\n"},
    {"SfxWithoutOperands", {"sfx"}, "vorn: OUT is required (see vorn sfx --help)\n"},
    {"SfxWithoutPaths", {"sfx", "out"}, "vorn: PATH is required (see vorn sfx --help)\n"},
    {"UnknownMethod", {"create", "-m", "zip", "o", "p"}, nullptr},
    {"UnknownCodeset", {"create", "--codeset", "latin1", "o", "p"}, nullptr},
    {"NegativeThreads", {"sfx", "-j", "-1", "o", "p"},
     "vorn: --jobs: Value -1 not in range 0 to 1024 (see vorn sfx --help)\n"},
    {"TooManyThreads", {"sfx", "-j", "1025", "o", "p"}, nullptr},
    {"ThreadsNotANumber", {"sfx", "-j", "many", "o", "p"}, nullptr},
    {"LevelIsNoOut", {"create", "-9", "src/a.txt"}, "vorn: PATH is required (see vorn create --help)\n"},
    {"LevelForExtract", {"extract", "-9", "a"}, "vorn: unknown option -9 (see vorn extract --help)\n"},
    {"StoredWithALevel", {"create", "-m", "stored", "-9", "o", "p"},
     "vorn: -m stored and -9 exclude each other (see vorn create --help)\n"},
    {"VorWithLevelZero", {"create", "-0", "--method=vor", "o", "p"},
     "vorn: -m vor and -0 exclude each other (see vorn create --help)\n"},
    {"JsonAndVerbose", {"list", "--json", "-v", "a"}, "vorn: --json and -v exclude each other (see vorn list --help)\n"},
    {"JsonAndQuiet", {"list", "-q", "--json", "a"}, "vorn: --json and -q exclude each other (see vorn list --help)\n"},
    {"JsonForTest", {"test", "--json", "a"}, "vorn: unknown option --json (see vorn test --help)\n"},
    {"PrefixForList", {"list", "--prefix", "p/", "a"}, "vorn: unknown option --prefix (see vorn list --help)\n"},
    {"EmptyPattern", {"list", "a", ""}, "vorn: an empty PATTERN names no entry (see vorn list --help)\n"},
    {"EmptyExclude", {"create", "--exclude", "", "o", "p"},
     "vorn: an empty PATTERN names no entry (see vorn create --help)\n"},
    {"EmptyExcludeFile", {"test", "--exclude-from", "", "a"}, "vorn: an empty FILE names no file (see vorn test --help)\n"},
    {"EmptySourceDirectory", {"create", "-C", "", "o", "p"},
     "vorn: an empty DIR names no directory (see vorn create --help)\n"},
    {"ExcludeWithoutPattern", {"list", "a", "--exclude"}, nullptr},
    {"QuietAndVerbose", {"list", "-q", "-v", "a"}, "vorn: -q and -v exclude each other (see vorn list --help)\n"},
    {"StubAndWindows", {"sfx", "--stub", "s", "--windows", "o", "p"},
     "vorn: --stub and --windows exclude each other (see vorn sfx --help)\n"},
    {"OverwriteAndSkip", {"extract", "--overwrite", "--skip-existing", "a"},
     "vorn: --overwrite and --skip-existing exclude each other (see vorn extract --help)\n"},
    {"StubForPlainArchive", {"create", "--stub", "s", "o", "p"},
     "vorn: unknown option --stub (see vorn create --help)\n"},
    {"DirectoryForList", {"list", "-C", "d", "a"}, "vorn: unknown option -C (see vorn list --help)\n"},
    {"MethodForTest", {"test", "-m", "vor", "a"}, nullptr},
    {"ListWithoutArchive", {"list"}, "vorn: ARCHIVE is required (see vorn list --help)\n"},
    {"ExtractWithoutAccessTimes", {"extract", "--no-atime", "a"},
     "vorn: unknown option --no-atime (see vorn extract --help)\n"},
    {"UnknownLongOptionWithValue", {"extract", "--into=x", "a"},
     "vorn: unknown option --into (see vorn extract --help)\n"},
    {"EmptyOutput", {"create", "", "p"}, "vorn: an empty OUT names no file (see vorn create --help)\n"},
    {"EmptyPath", {"sfx", "o", "p", ""}, "vorn: an empty PATH names no file (see vorn sfx --help)\n"},
    {"EmptyArchive", {"test", ""}, "vorn: an empty ARCHIVE names no file (see vorn test --help)\n"},
    {"EmptyDirectory", {"extract", "-C", "", "a"}, "vorn: an empty DIR names no directory (see vorn extract --help)\n"},
    {"HelpOfNoCommand", {"help", "zip"}, "vorn: no command zip (see vorn --help)\n"},
    {"HelpOfTwoCommands", {"help", "sfx", "list"}, "vorn: help takes one COMMAND (see vorn --help)\n"},
};

class RefusedCommandLine : public ::testing::TestWithParam<refused_case> {};

// A refusal must neither run nor write to standard output, and its status is EXIT_USAGE whichever
// rule was broken.
TEST_P(RefusedCommandLine, ExitsWithOneLine) {
  const refused_case& test = GetParam();
  const parsed_command_line parsed = parse_command_line(test.given);
  EXPECT_FALSE(parsed.run);
  EXPECT_EQ(parsed.exit_status, EXIT_USAGE);
  EXPECT_EQ(parsed.output, "");
  // Without an expected text the message must still be a single line of the program's own form, so
  // a multi-line report from the parsing library would fail.
  if (test.error != nullptr) {
    EXPECT_EQ(parsed.error, test.error);
  } else {
    // rfind with position 0 can match only at the start, which makes it a test for the prefix.
    EXPECT_EQ(parsed.error.rfind("vorn: ", 0), 0u) << parsed.error;
    // One newline in all, together with the check that the last character is one, means exactly
    // one complete line.
    EXPECT_EQ(std::count(parsed.error.begin(), parsed.error.end(), '\n'), 1) << parsed.error;
    EXPECT_EQ(parsed.error.back(), '\n');
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedCommandLine, ::testing::ValuesIn(REFUSED_CASES),
                         [](const auto& test_case) { return std::string(test_case.param.title); });

// Help wins over what is missing: "sfx --help" has neither OUT nor PATH and still succeeds.
TEST(CommandLineHelp, GoesToStandardOutputAndEndsTheRun) {
  for (const arguments& given : {arguments{"--help"}, arguments{"-h"}, arguments{"sfx", "--help"},
                                 arguments{"extract", "-h", "a"}, arguments{"help"},
                                 arguments{"help", "list"}}) {
    const parsed_command_line parsed = parse_command_line(given);
    // `run` is false here as it is for a usage error. The exit status and the stream that holds
    // the text tell the two apart.
    EXPECT_FALSE(parsed.run);
    EXPECT_EQ(parsed.exit_status, EXIT_OK);
    EXPECT_EQ(parsed.error, "");
    EXPECT_NE(parsed.output.find("Usage: vorn"), std::string::npos) << given.front();
  }
}

// The help of a command lists the options that command takes: sfx shows --stub, and extract must
// not.
TEST(CommandLineHelp, OfOneCommandShowsItsOptions) {
  const parsed_command_line sfx = parse_command_line({"sfx", "--help"});
  EXPECT_NE(sfx.output.find("--stub FILE"), std::string::npos);
  EXPECT_NE(sfx.output.find("--windows"), std::string::npos);
  EXPECT_NE(sfx.output.find("--no-atime"), std::string::npos);
  EXPECT_NE(sfx.output.find("SOURCE_DATE_EPOCH"), std::string::npos);
  // The variable has to be mentioned in the main help as well as in that of sfx.
  EXPECT_NE(parse_command_line({"--help"}).output.find("SOURCE_DATE_EPOCH"), std::string::npos);
  const parsed_command_line extract = parse_command_line({"extract", "--help"});
  EXPECT_NE(extract.output.find("-C,--directory DIR"), std::string::npos);
  EXPECT_EQ(extract.output.find("--stub"), std::string::npos);
}

// The texts are compared whole, so "help list" and "list --help" cannot drift apart in wording.
TEST(CommandLineHelp, OfTheHelpCommandIsTheHelpOption) {
  EXPECT_EQ(parse_command_line({"help"}).output, parse_command_line({"--help"}).output);
  for (const char* command : {"sfx", "create", "list", "test", "extract"}) {
    EXPECT_EQ(parse_command_line({"help", command}).output, parse_command_line({command, "--help"}).output)
        << command;
  }
}

// What the help promises is what the commands do: the defaults, the exit
// statuses, the outputs refused; and nothing of CLI11's own notes.
TEST(CommandLineHelp, StatesDefaultsAndExitStatusesWithoutClutter) {
  for (const char* command : {"sfx", "create", "list", "test", "extract"}) {
    const std::string help = parse_command_line({command, "--help"}).output;
    // CLI11 adds an "Excludes" note to an option declared to exclude another. The conflicts are
    // reported when they occur, and the help must not carry these notes.
    EXPECT_EQ(help.find("Excludes"), std::string::npos) << command;
    EXPECT_NE(help.find("Exit status: 0 all done; 1 done, but not all"), std::string::npos) << command;
  }
  const std::string main_help = parse_command_line({"--help"}).output;
  EXPECT_NE(main_help.find("Exit status"), std::string::npos);
  EXPECT_NE(main_help.find("help"), std::string::npos);
  const std::string sfx = parse_command_line({"sfx", "--help"}).output;
  EXPECT_NE(sfx.find("0, the default, is one per hardware thread"), std::string::npos);
  EXPECT_NE(sfx.find("a symbolic link as OUT is refused"), std::string::npos);
  EXPECT_NE(sfx.find("--skip-windows-names"), std::string::npos);
  // The ten levels are one line, which names the default.
  EXPECT_NE(sfx.find("  -0 ... -9   "), std::string::npos);
  EXPECT_NE(sfx.find("-1 fastest to -9 smallest, -6 the default"), std::string::npos);
  // A level listed on a line of its own would show as two spaces, "-9" and a space. The joined
  // line has a single space before its -9, so it does not match.
  EXPECT_EQ(sfx.find("  -9 "), std::string::npos);
  // Three newlines in a row would be two blank lines together.
  EXPECT_EQ(sfx.find("\n\n\n"), std::string::npos);
  const std::string extract = parse_command_line({"extract", "--help"}).output;
  EXPECT_NE(extract.find("--overwrite"), std::string::npos);
  EXPECT_NE(extract.find("--skip-existing"), std::string::npos);
}

// The number itself is left open, so a new version needs no change here.
TEST(CommandLineVersion, IsOneLineNamingTheProgram) {
  const parsed_command_line parsed = parse_command_line({"--version"});
  EXPECT_FALSE(parsed.run);
  EXPECT_EQ(parsed.exit_status, EXIT_OK);
  EXPECT_EQ(parsed.output.rfind("vorn ", 0), 0u);
  EXPECT_EQ(std::count(parsed.output.begin(), parsed.output.end(), '\n'), 1);
  // Only the letters of the name, digits, dots, spaces and the newline may occur. A suffix such as
  // "-beta" would fail at its dash.
  EXPECT_EQ(parsed.output.find_first_not_of("vorn 0123456789.\n"), std::string::npos) << parsed.output;
}

// Messages name a code set the way the option takes it.
TEST(CodesetName, IsTheNameTheOptionTook) {
  for (const char* name : {"utf8", "ucs4", "sjis", "eucjp"}) {
    const parsed_command_line parsed = parse_command_line({"create", "--codeset", name, "o", "p"});
    ASSERT_TRUE(parsed.run) << name;
    EXPECT_STREQ(codeset_name(parsed.options.codeset), name);
  }
}

}  // namespace
}  // namespace vorn
