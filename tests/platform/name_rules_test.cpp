/*
 * Checks the Windows name rules and the UTF-8 check on literal samples, pairing names that must
 * match with near misses that must not.
 */
#include "platform/name_rules.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(WindowsReservesComponent, DeviceNamesInAnyCaseAndWithAnyExtension) {
  for (const char* name : {"CON", "con", "PRN", "AUX", "NuL", "COM1", "com9", "LPT1", "lpt9",
                           "CONIN$", "conout$", "nul.txt", "con.tar.gz", "aux .log", "com1 .x"}) {
    EXPECT_TRUE(windows_reserves_component(name)) << name;
  }
}

// "con." and "b. " show that the ending alone decides, whatever comes before it.
TEST(WindowsReservesComponent, TrailingDotOrSpace) {
  for (const char* name : {"a.", "a ", ".", "...", "con.", "b. "}) {
    EXPECT_TRUE(windows_reserves_component(name)) << name;
  }
}

// Only one digit from 1 to 9 makes a port name, so "com0" and "com10" are free. A leading dot or
// space is harmless.
TEST(WindowsReservesComponent, OrdinaryNames) {
  for (const char* name : {"a", "console", "nul_", "xcon", "com", "com0", "com10", "lpt", "lptx",
                           "conin", "a.b", ".profile", " a", "con_x.txt", "\x95\x5C"}) {
    EXPECT_FALSE(windows_reserves_component(name)) << name;
  }
}

TEST(WindowsForbidsName, ReservedNamesControlCharactersAndItsOwnPunctuation) {
  for (const char* name : {"aux.h", "dot.", "a:b", "a<b", "a>b", "say\"hi\"", "a|b", "why?", "*.c",
                           "tab\there", "\x1f"}) {
    EXPECT_TRUE(windows_forbids_name(name)) << name;
  }
  // 0x7F is accepted, as the forbidden control characters end at 0x1F.
  for (const char* name :
       {"a", "a.b", ".profile", "a b", "a#b", "a%b", "x[1]", "日本語.txt", "\x7f"}) {
    EXPECT_FALSE(windows_forbids_name(name)) << name;
  }
}

TEST(IsWellFormedUtf8, OnlyWhatUtf16CanHold) {
  for (const char* text : {"", "plain", "caf\xC3\xA9", "\xE6\x97\xA5", "\xF0\x9F\x9A\x80",
                           "\xEF\xBB\xBF", "\xF4\x8F\xBF\xBF"}) {
    EXPECT_TRUE(is_well_formed_utf8(text)) << text;
  }
  // Besides stray and cut-off bytes these hold overlong forms (C0 AF would be '/'), surrogates (ED
  // A0 80 is U+D800) and F4 90 80 80, which is U+110000, one past the last code point.
  for (const char* text : {"a\xFF", "\xE3\x41", "\xE3\x81", "\xC0\xAF", "\xE0\x80\xAF",
                           "\xED\xA0\x80", "\xED\xBF\xBF", "\xF4\x90\x80\x80", "\x80"}) {
    EXPECT_FALSE(is_well_formed_utf8(text)) << text;
  }
}

}  // namespace
}  // namespace vorn
