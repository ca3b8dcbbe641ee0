/*
 * Checks that on Windows the system_ functions answer just as the general rules do for each
 * sample.
 */
#include "platform/name_rules.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(SystemReservesComponent, IsWhatWindowsForbids) {
  for (const char* name : {"CON", "nul.txt", "a.", "a ", "a", "console", ".profile", "why?", "a<b",
                           "\xC2\xA5"}) {
    EXPECT_EQ(system_reserves_component(name), windows_forbids_name(name)) << name;
  }
}

// Comparing two calls leaves the expected answers to the tests of is_well_formed_utf8 itself.
TEST(SystemNamesExactly, OnlyWellFormedUtf8) {
  for (const char* name : {"a", "\xE6\x97\xA5", "a\xFF", "\xED\xA0\x80", "\xC0\xAF"}) {
    EXPECT_EQ(system_names_exactly(name), is_well_formed_utf8(name)) << name;
  }
}

}  // namespace
}  // namespace vorn
