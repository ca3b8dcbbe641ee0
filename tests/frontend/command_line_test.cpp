/*
 * Checks the way from the self-extractor's arguments to a command function and a filled
 * command_options. Single arguments go through parse_command, whole argument lists with a "--"
 * separator through parse_arguments, and bare option letters through apply_option_letters. Each
 * test starts from fresh options, so an expectation names what differs from the defaults; a null
 * command stands for a refused argument.
 */
#include "frontend/command_line.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "frontend/extract_command.hpp"
#include "frontend/list_command.hpp"
#include "frontend/test_entries_command.hpp"

namespace vorn {
namespace {

struct parse_case {
  const char* argument;
  command_fn command;  // null: the usage text
  // The options changed: v, e (paths dropped), q, y, f, w, n (no command run).
  const char* options_set;
  // What options.dir must hold afterwards, checked for refused arguments too: "w=out" gives no
  // command and still leaves "out".
  const char* dir;
};

// gtest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// parse_case. The std::string makes a failure show the text without the pointer's value.
void PrintTo(const parse_case& c, std::ostream* out) { *out << ::testing::PrintToString(std::string(c.argument)); }

class ParseCommand : public ::testing::TestWithParam<parse_case> {};

TEST_P(ParseCommand, ChoosesCommandAndOptions) {
  command_options options;
  EXPECT_EQ(parse_command(GetParam().argument, options), GetParam().command);
  const std::string set = GetParam().options_set;
  const auto changed = [&](char letter) { return set.find(letter) != std::string::npos; };
  EXPECT_EQ(options.verbose, changed('v'));
  // keep_paths and run_after start out true and their letters clear them, hence the negation here
  // and for n.
  EXPECT_EQ(options.keep_paths, !changed('e'));
  EXPECT_EQ(options.quiet, changed('q'));
  EXPECT_EQ(options.yes_all, changed('y'));
  EXPECT_EQ(options.force, changed('f'));
  EXPECT_EQ(options.has_dir, changed('w'));
  EXPECT_EQ(options.run_after, !changed('n'));
  EXPECT_EQ(options.dir, GetParam().dir);
}

// The first letter picks the command and the rest are options, in either case: in "eEQYFW" the
// second E drops the paths. "ew=a=b" is cut at its last "=", which leaves "b" as the directory and
// "w=a" as letters; w is set before the inner "=" is refused.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ParseCommand,
    ::testing::Values(
        parse_case{"", cmd_extract, "", ""},
        parse_case{"E", cmd_extract, "", ""},
        parse_case{"x", cmd_extract, "", ""},
        parse_case{"Xx", cmd_extract, "", ""},
        parse_case{"ex", cmd_extract, "", ""},
        parse_case{"L", cmd_list, "", ""},
        parse_case{"lV", cmd_list, "v", ""},
        parse_case{"T", cmd_test, "", ""},
        parse_case{"tqf", cmd_test, "qf", ""},
        parse_case{"eEQYFW", cmd_extract, "eqyfw", ""},
        parse_case{"eyy", cmd_extract, "y", ""},
        parse_case{"enqw=out", cmd_extract, "nqw", "out"},
        parse_case{"ln", nullptr, "", ""},
        parse_case{"tn", nullptr, "", ""},
        // Letters another command takes are refused; those before stay set.
        parse_case{"lq", nullptr, "", ""},
        parse_case{"tv", nullptr, "", ""},
        parse_case{"ev", nullptr, "", ""},
        parse_case{"tqv", nullptr, "q", ""},
        parse_case{"z", nullptr, "", ""},
        parse_case{"\xC3\xA9", nullptr, "", ""},
        // The target directory follows the last "="; w alone makes it count.
        parse_case{"ew=C:\\out", cmd_extract, "w", "C:\\out"},
        parse_case{"e=C:\\out", cmd_extract, "", "C:\\out"},
        parse_case{"ew=", cmd_extract, "w", ""},
        parse_case{"ew=a=b", nullptr, "w", "b"},
        parse_case{"w=out", nullptr, "", "out"},
        parse_case{"=out", nullptr, "", "out"},
        parse_case{"=", nullptr, "", ""}));

struct arguments_case {
  std::vector<std::string> arguments;
  command_fn command;  // null: the usage text
  bool passes;
  std::vector<std::string> passed;
};

void PrintTo(const arguments_case& c, std::ostream* out) {
  *out << ::testing::PrintToString(c.arguments);
}

class ParseArguments : public ::testing::TestWithParam<arguments_case> {};

// One argument at most before "--", and "--" only for extraction; the
// arguments after it go to the archive's command as they are.
TEST_P(ParseArguments, TakeOneCommandAndTheArgumentsAfterTheSeparator) {
  command_options options;
  EXPECT_EQ(parse_arguments(GetParam().arguments, options), GetParam().command);
  // For a refused list only the null command is checked; the other fields of those cases are
  // fillers.
  if (GetParam().command == nullptr) return;
  EXPECT_EQ(options.passes_arguments, GetParam().passes);
  EXPECT_EQ(options.command_arguments, GetParam().passed);
  // Either reason is enough: {"en"} passes nothing on but clears run_after, so the answer is true;
  // {"lv"} does neither.
  EXPECT_EQ(asks_about_command(options), GetParam().passes || !options.run_after);
}

// Only the first "--" separates, so the second one in the third case reaches the command.
// {"ew=out", "--"} passes an empty list, which is why passes is kept apart from passed.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ParseArguments,
    ::testing::Values(
        arguments_case{{}, cmd_extract, false, {}},
        arguments_case{{"lv"}, cmd_list, false, {}},
        arguments_case{{"e", "--", "--prefix=/opt", "two words", "--"}, cmd_extract, true,
                       {"--prefix=/opt", "two words", "--"}},
        arguments_case{{"ew=out", "--"}, cmd_extract, true, {}},
        arguments_case{{"--", "-x"}, cmd_extract, true, {"-x"}},
        arguments_case{{"en"}, cmd_extract, false, {}},
        arguments_case{{"e", "x"}, nullptr, false, {}},
        arguments_case{{"e", "x", "--"}, nullptr, false, {}},
        arguments_case{{"l", "--"}, nullptr, false, {}},
        arguments_case{{"t", "--", "x"}, nullptr, false, {}},
        arguments_case{{"z", "--"}, nullptr, false, {}}));

TEST(ApplyOptionLetters, StopsAtTheFirstLetterNotAllowed) {
  command_options options;
  EXPECT_TRUE(apply_option_letters("", "v", options));
  // f is set, z is not among the allowed letters and ends the walk, and q is never reached
  // although it is allowed.
  EXPECT_FALSE(apply_option_letters("fzq", "qf", options));
  EXPECT_TRUE(options.force);
  EXPECT_FALSE(options.quiet) << "q came after the refused letter";
}

}  // namespace
}  // namespace vorn
