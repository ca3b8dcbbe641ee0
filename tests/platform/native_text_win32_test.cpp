// The Windows native form: the ANSI code page (932 here), backslashes kept.

#include <gtest/gtest.h>

#include <string>

#include "platform/text.hpp"

namespace vorn {
namespace {

TEST(NativeTextWin32, NativeCodeSetIsTheAnsiCodePage) { EXPECT_EQ(native_codeset(), CODESET_NATIVE); }

TEST(NativeTextWin32, ConvertsThroughTheAnsiCodePage) {
  const struct {
    std::string internal;
    std::string native;
  } cases[] = {
      {"", ""},
      {"dir\\sub\\\xE3\x81\x82.txt", "dir\\sub\\\x82\xA0.txt"},
      {"a/b", "a/b"},
  };
  // Each pair must convert both ways: the UTF-8 bytes E3 81 82 become 82 A0 and return unchanged.
  for (const auto& test : cases) {
    SCOPED_TRACE(test.internal);
    EXPECT_EQ(to_native(test.internal), test.native);
    EXPECT_EQ(from_native(test.native), test.internal);
  }
  // Tested one way only, since question marks cannot be turned back; the character takes two
  // UTF-16 units, hence two marks.
  EXPECT_EQ(to_native("\xF0\x9F\x98\x80"), "??") << "outside the code page";
}

}  // namespace
}  // namespace vorn
