#include "archive/console_name.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/text.hpp"

namespace vorn {
namespace {

// A backslash of a user's native path, which is no separator on POSIX,
// prints as the backslash it is.
TEST(ConsoleNamePosix, ShowsANativeBackslashAsItIs) {
  EXPECT_EQ(console_name(from_native("tgt\\x/d")), "tgt\\x/d");
}

}  // namespace
}  // namespace vorn
