#include "platform/name_rules.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

// POSIX gives no name a meaning of its own: Windows device names and
// trailing dots are ordinary names here.
TEST(SystemReservesComponent, NothingOnPosix) {
  for (const char* name : {"a", "CON", "nul.txt", "com1", "a.", "a ", "...", "why?"}) {
    EXPECT_FALSE(system_reserves_component(name)) << name;
  }
}

// POSIX names are bytes.
TEST(SystemNamesExactly, AnyBytesOnPosix) {
  for (const char* name : {"a", "a\xFF", "\xED\xA0\x80", "\xC0\xAF"}) {
    EXPECT_TRUE(system_names_exactly(name)) << name;
  }
}

}  // namespace
}  // namespace vorn
