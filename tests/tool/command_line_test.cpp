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
  const char* title;
  arguments given;
  tool_options expected;
};

void PrintTo(const accepted_case& test_case, std::ostream* out) { *out << test_case.title; }

tool_options make(tool_command command) {
  tool_options options;
  options.command = command;
  return options;
}

std::vector<accepted_case> accepted_cases() {
  std::vector<accepted_case> cases;
  {
    tool_options expected = make(tool_command::sfx);
    expected.output = "out";
    expected.paths = {"a", "dir/b"};
    cases.push_back({"SfxDefaults", {"sfx", "out", "a", "dir/b"}, expected});
  }
  {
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
    tool_options expected = make(tool_command::create);
    expected.output = "o";
    expected.paths = {"p"};
    expected.no_atime = true;
    expected.no_ctime = true;
    cases.push_back({"CreateWithoutAccessAndCreationTimes", {"create", "--no-atime", "o", "p", "--no-ctime"},
                     expected});
  }
  {
    tool_options expected = make(tool_command::sfx);
    expected.output = "o";
    expected.paths = {"p"};
    expected.no_atime = true;
    cases.push_back({"SfxWithoutAccessTimes", {"sfx", "--no-atime", "o", "p"}, expected});
  }
  {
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
  return cases;
}

class AcceptedCommandLine : public ::testing::TestWithParam<accepted_case> {};

TEST_P(AcceptedCommandLine, GivesTheRecord) {
  const accepted_case& test = GetParam();
  const parsed_command_line parsed = parse_command_line(test.given);
  ASSERT_TRUE(parsed.run) << parsed.error;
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
}

INSTANTIATE_TEST_SUITE_P(Cases, AcceptedCommandLine, ::testing::ValuesIn(accepted_cases()),
                         [](const auto& test_case) { return std::string(test_case.param.title); });

// A usage error and the one line it must print.
struct refused_case {
  const char* title;
  arguments given;
  const char* error;
};

void PrintTo(const refused_case& test_case, std::ostream* out) { *out << test_case.title; }

const refused_case REFUSED_CASES[] = {
    {"Nothing", {}, "vorn: A subcommand is required (see vorn --help)\n"},
    {"UnknownCommand", {"zip", "out", "a"}, "vorn: no command zip (see vorn --help)\n"},
    {"SfxWithoutPaths", {"sfx", "out"}, "vorn: PATH is required (see vorn --help)\n"},
    {"UnknownMethod", {"create", "-m", "zip", "o", "p"}, nullptr},
    {"UnknownCodeset", {"create", "--codeset", "latin1", "o", "p"}, nullptr},
    {"NoThreads", {"sfx", "-j", "0", "o", "p"}, nullptr},
    {"ThreadsNotANumber", {"sfx", "-j", "many", "o", "p"}, nullptr},
    {"QuietAndVerbose", {"list", "-q", "-v", "a"}, "vorn: --quiet excludes --verbose (see vorn --help)\n"},
    {"StubAndWindows", {"sfx", "--stub", "s", "--windows", "o", "p"}, nullptr},
    {"StubForPlainArchive", {"create", "--stub", "s", "o", "p"}, nullptr},
    {"DirectoryForList", {"list", "-C", "d", "a"}, nullptr},
    {"MethodForTest", {"test", "-m", "vor", "a"}, nullptr},
    {"TwoArchives", {"list", "a", "b"}, nullptr},
    {"ListWithoutArchive", {"list"}, "vorn: ARCHIVE is required (see vorn --help)\n"},
    {"ExtractWithoutAccessTimes", {"extract", "--no-atime", "a"},
     "vorn: The following argument was not expected: --no-atime (see vorn --help)\n"},
    {"UnknownOption", {"extract", "--overwrite", "a"}, nullptr},
};

class RefusedCommandLine : public ::testing::TestWithParam<refused_case> {};

TEST_P(RefusedCommandLine, ExitsWithOneLine) {
  const refused_case& test = GetParam();
  const parsed_command_line parsed = parse_command_line(test.given);
  EXPECT_FALSE(parsed.run);
  EXPECT_EQ(parsed.exit_status, EXIT_USAGE);
  EXPECT_EQ(parsed.output, "");
  if (test.error != nullptr) {
    EXPECT_EQ(parsed.error, test.error);
  } else {
    EXPECT_EQ(parsed.error.rfind("vorn: ", 0), 0u) << parsed.error;
    EXPECT_EQ(std::count(parsed.error.begin(), parsed.error.end(), '\n'), 1) << parsed.error;
    EXPECT_EQ(parsed.error.back(), '\n');
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedCommandLine, ::testing::ValuesIn(REFUSED_CASES),
                         [](const auto& test_case) { return std::string(test_case.param.title); });

TEST(CommandLineHelp, GoesToStandardOutputAndEndsTheRun) {
  for (const arguments& given : {arguments{"--help"}, arguments{"-h"}, arguments{"sfx", "--help"},
                                 arguments{"extract", "-h", "a"}}) {
    const parsed_command_line parsed = parse_command_line(given);
    EXPECT_FALSE(parsed.run);
    EXPECT_EQ(parsed.exit_status, EXIT_OK);
    EXPECT_EQ(parsed.error, "");
    EXPECT_NE(parsed.output.find("Usage: vorn"), std::string::npos) << given.front();
  }
}

TEST(CommandLineHelp, OfOneCommandShowsItsOptions) {
  const parsed_command_line sfx = parse_command_line({"sfx", "--help"});
  EXPECT_NE(sfx.output.find("--stub FILE"), std::string::npos);
  EXPECT_NE(sfx.output.find("--windows"), std::string::npos);
  EXPECT_NE(sfx.output.find("--no-atime"), std::string::npos);
  EXPECT_NE(sfx.output.find("SOURCE_DATE_EPOCH"), std::string::npos);
  EXPECT_NE(parse_command_line({"--help"}).output.find("SOURCE_DATE_EPOCH"), std::string::npos);
  const parsed_command_line extract = parse_command_line({"extract", "--help"});
  EXPECT_NE(extract.output.find("-C,--directory DIR"), std::string::npos);
  EXPECT_EQ(extract.output.find("--stub"), std::string::npos);
}

TEST(CommandLineVersion, IsOneLineNamingTheProgram) {
  const parsed_command_line parsed = parse_command_line({"--version"});
  EXPECT_FALSE(parsed.run);
  EXPECT_EQ(parsed.exit_status, EXIT_OK);
  EXPECT_EQ(parsed.output.rfind("vorn ", 0), 0u);
  EXPECT_EQ(std::count(parsed.output.begin(), parsed.output.end(), '\n'), 1);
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
