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
    // Every character reaches the system as it is, whatever its code page holds.
    {"Emoji", "smile😀", ""},
    {"YenSign", "a¥b", ""},
    {"Accent", "café", ""},
    {"Cyrillic", "Привет", ""},
    {"BrokenUtf8", "caf\xE9", "is no valid UTF-8, which a Windows name must be"},
    {"Surrogate", "a\xED\xA0\x80", "is no valid UTF-8, which a Windows name must be"},
};

class WindowsRefusal : public ::testing::TestWithParam<name_case> {};

TEST_P(WindowsRefusal, SaysWhyWindowsCannotHoldTheName) {
  EXPECT_EQ(windows_refusal(GetParam().name), GetParam().refusal);
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowsRefusal, ::testing::ValuesIn(NAME_CASES),
                         [](const auto& test_case) { return std::string(test_case.param.title); });

}  // namespace
}  // namespace vorn
