#include "archive/console_name.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/text.hpp"

namespace vorn {
namespace {

TEST(WithoutControlBytes, ReplacesEachControlByteByQuestionMark) {
  EXPECT_EQ(without_control_bytes(std::string("a\x1b[31mb\r\n\t\x7f\x01", 12)), "a?[31mb?????");
  EXPECT_EQ(without_control_bytes(std::string("\0x", 2)), "?x");
  EXPECT_EQ(without_control_bytes(" ~plain"), " ~plain");
}

TEST(WithoutControlBytes, LeavesMultiByteCharactersWhole) {
  // UTF-8 and Shift-JIS never use bytes below 0x20 or 0x7F inside a character.
  EXPECT_EQ(without_control_bytes("\xE8\xA1\xA8\xC2\x80"), "\xE8\xA1\xA8\xC2\x80");
  EXPECT_EQ(without_control_bytes("\x95\x5C\x81\x40\x81\x7E"), "\x95\x5C\x81\x40\x81\x7E");
}

TEST(ConsoleName, IsTheNativeFormWithoutControlBytes) {
  EXPECT_EQ(console_name("d\\e\x1b"), without_control_bytes(to_native("d\\e\x1b")));
  EXPECT_EQ(console_name("d\\e\x1b").back(), '?');
}

}  // namespace
}  // namespace vorn
