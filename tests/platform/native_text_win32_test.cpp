// The Windows native form: UTF-8, as the system's UTF-16 names hold it.

#include <gtest/gtest.h>

#include <string>

#include "platform/text.hpp"

namespace vorn {
namespace {

TEST(NativeTextWin32, NamesStayAsTheyAre) {
  for (const std::string name : {"", "dir\\sub\\\xE3\x81\x82.txt", "\xF0\x9F\x9A\x80 \xC3\xA9",
                                 "\xEF\xBB\xBF", "\xED\xA0\x80"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(to_native(name), name);
    EXPECT_EQ(from_native(name), name);
  }
}

// '/' separates the components of a native path too.
TEST(NativeTextWin32, SlashesBecomeBackslashesInside) {
  EXPECT_EQ(from_native("C:/dir/a.txt"), "C:\\dir\\a.txt");
  EXPECT_EQ(to_native("C:\\dir\\a.txt"), "C:\\dir\\a.txt");
}

// What the system is given for text that is no UTF-8: the characters its
// UTF-16 gets.
TEST(NativeTextWin32, BrokenUtf8BecomesWhatTheSystemIsGiven) {
  EXPECT_EQ(to_native("a\xFF"), "a\xEF\xA3\xBF");
  EXPECT_EQ(to_native("\xC0\xAF"), "/");
}

}  // namespace
}  // namespace vorn
