#include "platform/name_rules.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(SystemReservesComponent, DeviceNamesInAnyCaseAndWithAnyExtension) {
  for (const char* name : {"CON", "con", "PRN", "AUX", "NuL", "COM1", "com9", "LPT1", "lpt9",
                           "CONIN$", "conout$", "nul.txt", "con.tar.gz", "aux .log", "com1 .x"}) {
    EXPECT_TRUE(system_reserves_component(name)) << name;
  }
}

TEST(SystemReservesComponent, TrailingDotOrSpace) {
  for (const char* name : {"a.", "a ", ".", "...", "con.", "b. "}) {
    EXPECT_TRUE(system_reserves_component(name)) << name;
  }
}

TEST(SystemReservesComponent, OrdinaryNames) {
  for (const char* name : {"a", "console", "nul_", "xcon", "com", "com0", "com10", "lpt", "lptx",
                           "conin", "a.b", ".profile", " a", "con_x.txt", "\x95\x5C"}) {
    EXPECT_FALSE(system_reserves_component(name)) << name;
  }
}

}  // namespace
}  // namespace vorn
