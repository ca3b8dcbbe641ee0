#include "frontend/command_line.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "frontend/extract_command.hpp"
#include "frontend/list_command.hpp"
#include "frontend/test_command.hpp"

namespace vorn {
namespace {

struct parse_case {
  const char* argument;
  command_fn command;  // null: the usage text
  command_options options;
};

void PrintTo(const parse_case& c, std::ostream* out) { *out << ::testing::PrintToString(std::string(c.argument)); }

command_options with(void (*change)(command_options&)) {
  command_options options;
  change(options);
  return options;
}

class ParseCommand : public ::testing::TestWithParam<parse_case> {};

TEST_P(ParseCommand, ChoosesCommandAndOptions) {
  command_options options;
  EXPECT_EQ(parse_command(GetParam().argument, options), GetParam().command);
  const command_options& expected = GetParam().options;
  EXPECT_EQ(options.verbose, expected.verbose);
  EXPECT_EQ(options.keep_paths, expected.keep_paths);
  EXPECT_EQ(options.quiet, expected.quiet);
  EXPECT_EQ(options.yes_all, expected.yes_all);
  EXPECT_EQ(options.force, expected.force);
  EXPECT_EQ(options.has_dir, expected.has_dir);
  EXPECT_EQ(options.dir, expected.dir);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, ParseCommand,
    ::testing::Values(
        parse_case{"", cmd_extract, {}},
        parse_case{"E", cmd_extract, {}},
        parse_case{"x", cmd_extract, {}},
        parse_case{"Xx", cmd_extract, {}},
        parse_case{"ex", cmd_extract, {}},
        parse_case{"L", cmd_list, {}},
        parse_case{"lV", cmd_list, with([](command_options& o) { o.verbose = true; })},
        parse_case{"T", cmd_test, {}},
        parse_case{"tqf", cmd_test, with([](command_options& o) { o.quiet = o.force = true; })},
        parse_case{"eEQYFW", cmd_extract, with([](command_options& o) {
                     o.keep_paths = false;
                     o.quiet = o.yes_all = o.force = o.has_dir = true;
                   })},
        parse_case{"eyy", cmd_extract, with([](command_options& o) { o.yes_all = true; })},
        // Letters another command takes are refused; those before stay set.
        parse_case{"lq", nullptr, {}},
        parse_case{"tv", nullptr, {}},
        parse_case{"ev", nullptr, {}},
        parse_case{"tqv", nullptr, with([](command_options& o) { o.quiet = true; })},
        parse_case{"z", nullptr, {}},
        parse_case{"\xC3\xA9", nullptr, {}},
        // The target directory follows the last "="; w alone makes it count.
        parse_case{"ew=C:\\out", cmd_extract, with([](command_options& o) {
                     o.has_dir = true;
                     o.dir = "C:\\out";
                   })},
        parse_case{"e=C:\\out", cmd_extract, with([](command_options& o) { o.dir = "C:\\out"; })},
        parse_case{"ew=", cmd_extract, with([](command_options& o) { o.has_dir = true; })},
        parse_case{"ew=a=b", nullptr, with([](command_options& o) {
                     o.has_dir = true;
                     o.dir = "b";
                   })},
        parse_case{"w=out", nullptr, with([](command_options& o) { o.dir = "out"; })},
        parse_case{"=out", nullptr, with([](command_options& o) { o.dir = "out"; })},
        parse_case{"=", nullptr, {}}));

TEST(ApplyOptionLetters, StopsAtTheFirstLetterNotAllowed) {
  command_options options;
  EXPECT_TRUE(apply_option_letters("", "v", options));
  EXPECT_FALSE(apply_option_letters("fzq", "qf", options));
  EXPECT_TRUE(options.force);
  EXPECT_FALSE(options.quiet) << "q came after the refused letter";
}

}  // namespace
}  // namespace vorn
