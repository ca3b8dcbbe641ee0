#include "tool/windows_names.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace vorn {
namespace {

struct name_case {
  const char* title;
  const char* name;
  const char* refusal;  // empty: Windows holds the name
};

void PrintTo(const name_case& test_case, std::ostream* out) { *out << test_case.title; }

constexpr const char* FORBIDDEN =
    "holds a character Windows forbids in names (< > : \" | ? * or a control character)";

const name_case NAME_CASES[] = {
    {"Plain", "notes.txt", ""},
    {"Japanese", "日本語.txt", ""},
    {"FullWidth", "ＡＢＣ.txt", ""},
    {"DotsInside", "a..b", ""},
    {"Device", "aux.h", "a device name on Windows"},
    {"DeviceAnyCase", "Com1", "a device name on Windows"},
    {"DeviceWithSpaceBeforeDot", "con .log", "a device name on Windows"},
    {"TrailingDot", "notes.", "ends in a dot or a space, which Windows drops"},
    {"TrailingSpace", "notes ", "ends in a dot or a space, which Windows drops"},
    {"Question", "why?", FORBIDDEN},
    {"Colon", "a:b", FORBIDDEN},
    {"Pipe", "a|b", FORBIDDEN},
    {"Tab", "a\tb", FORBIDDEN},
    // The code page holds no emoji (a "?" for each UTF-16 unit), and takes the yen sign for '\'.
    {"Emoji", "smile😀", "becomes \"smile??\" in the Windows code page (932), which Windows cannot hold"},
    {"YenSign", "a¥b", "becomes \"a\\b\" in the Windows code page (932), which Windows cannot hold"},
    // A best fit that makes another ordinary name is no refusal.
    {"BestFit", "café", ""},
};

class WindowsRefusal : public ::testing::TestWithParam<name_case> {};

TEST_P(WindowsRefusal, SaysWhyWindowsCannotHoldTheName) {
  EXPECT_EQ(windows_refusal(GetParam().name), GetParam().refusal);
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowsRefusal, ::testing::ValuesIn(NAME_CASES),
                         [](const auto& test_case) { return std::string(test_case.param.title); });

}  // namespace
}  // namespace vorn
