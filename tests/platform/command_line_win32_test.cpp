// The system's command line split as the C runtime splits it.

#include "platform/win32/command_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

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

}  // namespace
}  // namespace vorn
