// The POSIX native form: UTF-8 with '/' where the internal form has '\'.

#include <gtest/gtest.h>

#include <string>

#include "platform/text.hpp"

namespace vorn {
namespace {

TEST(NativeTextPosix, SeparatorsTurnAtTheBoundary) {
  const struct {
    std::string internal;
    std::string native;
  } cases[] = {
      {"", ""},
      {"name", "name"},
      {"dir\\sub\\\xE3\x81\x82.txt", "dir/sub/\xE3\x81\x82.txt"},
      {"\\\\", "//"},
      {"broken\xFF\xE3\\", "broken\xFF\xE3/"},
      // A backslash of a native name is no separator.
      {std::string("we\0ird\\x.sfx", 12), "we\\ird/x.sfx"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.internal);
    EXPECT_EQ(to_native(test.internal), test.native);
    EXPECT_EQ(from_native(test.native), test.internal);
  }
}

}  // namespace
}  // namespace vorn
