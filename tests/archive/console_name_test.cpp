#include "archive/console_name.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/text.hpp"

namespace vorn {
namespace {

struct shown_case {
  std::string name;   // UTF-8, as an archive gives it
  std::string shown;  // UTF-8, as it is printed (in its native form)
};

void PrintTo(const shown_case& c, std::ostream* out) { *out << ::testing::PrintToString(c.name); }

class ConsoleName : public ::testing::TestWithParam<shown_case> {};

TEST_P(ConsoleName, ShowsEveryControlCharacterAsQuestionMark) {
  EXPECT_EQ(console_name(GetParam().name), to_native(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(
    Names, ConsoleName,
    ::testing::Values(shown_case{"a\x1b[31mb", "a?[31mb"}, shown_case{"x\r\n\t\x7f", "x????"},
                      // C1: U+009B is a one-character CSI to many terminals, as is the raw byte.
                      shown_case{"x\xC2\x9By", "x?y"}, shown_case{"\xC2\x80\xC2\x9F", "??"},
                      shown_case{"x\x9By", "x?y"}, shown_case{"x\x85", "x?"},
                      // An overlong NUL is read as NUL, and would cut the line short.
                      shown_case{"x\xC0\x80y7", "x?y7"},
                      // Everything else prints as it is.
                      shown_case{"\xE8\xA1\xA8\xE3\x81\x82.txt", "\xE8\xA1\xA8\xE3\x81\x82.txt"},
                      shown_case{"\xC2\xA0\xC3\xA9 ~", "\xC2\xA0\xC3\xA9 ~"},
                      shown_case{"x\xFEy", "x\xFEy"}, shown_case{"d\\e", "d\\e"}));

TEST(WithoutControlBytes, ReplacesC0AndDelete) {
  EXPECT_EQ(without_control_bytes(std::string("a\x1b[31mb\r\n\t\x7f\x01", 12)), "a?[31mb?????");
  EXPECT_EQ(without_control_bytes(std::string("\0x", 2)), "?x");
  EXPECT_EQ(without_control_bytes(" ~plain"), " ~plain");
}

// The bytes 0x80 to 0x9F are C1 controls unless a character holds them.
TEST(WithoutControlBytes, ReplacesC1) {
  const std::string utf8 = "\xE8\xA1\xA8\xC2\xA0";
  EXPECT_EQ(without_control_bytes(utf8), utf8);
  EXPECT_EQ(without_control_bytes("a\x9b"
                                  "b\xC2\x9B"),
            "a?b?");
}

}  // namespace
}  // namespace vorn
