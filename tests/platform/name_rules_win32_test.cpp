/*
 * Checks with reserved and ordinary names that system_reserves_component gives the same answer as
 * windows_reserves_component on Windows.
 */
#include "platform/name_rules.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(SystemReservesComponent, IsWhatWindowsReserves) {
  for (const char* name : {"CON", "nul.txt", "a.", "a ", "a", "console", ".profile"}) {
    EXPECT_EQ(system_reserves_component(name), windows_reserves_component(name)) << name;
  }
}

}  // namespace
}  // namespace vorn
