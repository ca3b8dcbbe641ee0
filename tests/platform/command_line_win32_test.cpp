// The system's command line split as the C runtime splits it.

#include "platform/win32/command_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

// Before a quote, backslashes count in pairs: three and a quote give one backslash and a literal
// quote, while two give one backslash and a quote that opens or closes. Elsewhere they stay as
// they are. Inside quotes, a doubled quote is a literal one. An empty line still yields one
// argument, the empty program name.
TEST(SplitCommandLine, AsTheRuntimeSplitsIt) {
  const struct {
    std::wstring line;
    std::vector<std::wstring> arguments;
  } cases[] = {
      {L"", {L""}},
      {L"a.exe", {L"a.exe"}},
      {L"a.exe  x \t y ", {L"a.exe", L"x", L"y"}},
      {L"\"C:\\Program Files\\a.exe\" ew=C:\\out", {L"C:\\Program Files\\a.exe", L"ew=C:\\out"}},
      // The program's name takes no backslash specially.
      {L"\"C:\\dir\\\\\"a.exe x", {L"C:\\dir\\\\a.exe", L"x"}},
      {L"a.exe \"\"", {L"a.exe", L""}},
      {L"a.exe \"ew=C:\\a b\\\"", {L"a.exe", L"ew=C:\\a b\""}},
      {L"a.exe \"ew=C:\\a b\\\\\" x", {L"a.exe", L"ew=C:\\a b\\", L"x"}},
      {L"a.exe a\\\\\\\"b", {L"a.exe", L"a\\\"b"}},
      {L"a.exe a\\\\b\\c", {L"a.exe", L"a\\\\b\\c"}},
      {L"a.exe \"say \"\"hi\"\"\"", {L"a.exe", L"say \"hi\""}},
      {L"a.exe x\"y z\"w", {L"a.exe", L"xy zw"}},
      {L"a.exe \"open to the end", {L"a.exe", L"open to the end"}},
      {L"a.exe w=\u65E5\u672C \U0001F680", {L"a.exe", L"w=\u65E5\u672C", L"\U0001F680"}},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(win32::split_command_line(test.line), test.arguments);
  }
}

// An argument quoted for a command line comes back from the splitting as
// it was, whatever it holds.
TEST(QuotedArgument, SplitsBackAsItWas) {
  const std::wstring arguments[] = {
      L"plain",  L"",        L"two words", L"tab\there", L"say \"hi\"", L"C:\\dir\\",
      L"C:\\a b\\", L"a\\\"b", L"\\\\",        L"--prefix=C:\\Program Files\\App",
      L"\u65E5\U0001F680"};
  for (const std::wstring& argument : arguments) {
    // The argument stands between two others, so a quote left open or a trailing backslash left
    // single would swallow "next" and fail the comparison.
    const std::wstring line = L"a.exe " + win32::quoted_argument(argument) + L" next";
    EXPECT_EQ(win32::split_command_line(line), (std::vector<std::wstring>{L"a.exe", argument, L"next"}))
        << line;
  }
  EXPECT_EQ(win32::quoted_argument(L"plain"), L"plain");
  // The trailing backslash is doubled, or it would turn the closing quote into a literal one.
  EXPECT_EQ(win32::quoted_argument(L"a b\\"), L"\"a b\\\\\"");
}

TEST(ProgramNameEnd, IsWhereTheSplittingCutsTheName) {
  EXPECT_EQ(win32::program_name_end(L"setup.exe /q"), 9u);
  // The end is an index just past the name, closing quote included: 22 characters and two quotes
  // give 24. Without a blank it is the line's length, as below.
  EXPECT_EQ(win32::program_name_end(L"\"C:\\Program Files\\a.exe\" x"), 24u);
  EXPECT_EQ(win32::program_name_end(L"install.cmd"), 11u);
}

}  // namespace
}  // namespace vorn
