#include "archive/safe_path.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/name_rules.hpp"
#include "platform/text.hpp"

namespace vorn {
namespace {

struct path_case {
  const char* path;
  bool safe;
};

void PrintTo(const path_case& c, std::ostream* out) { *out << ::testing::PrintToString(std::string(c.path)); }

class SafeEntryPath : public ::testing::TestWithParam<path_case> {};

TEST_P(SafeEntryPath, OnEveryPlatform) {
  EXPECT_EQ(is_safe_entry_path(GetParam().path), GetParam().safe) << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SafeEntryPath,
    ::testing::Values(
        path_case{"a", true}, path_case{"d\\e\\f.txt", true}, path_case{"a/b", true},
        path_case{"..a", true}, path_case{"a..b", true}, path_case{"a..b\\c", true},
        path_case{"\xE8\xA1\xA8", true},  // U+8868, whose Shift-JIS form ends in 0x5C
        path_case{"a\\\\b", true},
        path_case{"..", false}, path_case{"..\\x", false}, path_case{"a\\..\\..\\x", false},
        path_case{"a\\..", false}, path_case{"../x", false}, path_case{"a/../x", false},
        path_case{"\\x", false}, path_case{"/x", false}, path_case{"\\\\server\\share\\x", false},
        path_case{"C:\\x", false}, path_case{"C:x", false}, path_case{"a\\b:c", false},
        path_case{"x:stream", false},
        path_case{"a\nb", false}, path_case{"\x01", false}, path_case{"a\\\x1f", false},
        path_case{"del\x7f", false}, path_case{"tab\tname", false}));

// The native form seen by the system, given explicitly: Shift-JIS bytes as
// the Windows conversion gives them.
struct native_case {
  const char* name;
  const char* utf8;
  const char* native;
  bool safe;
};

class SafeNativeForm : public ::testing::TestWithParam<native_case> {};

TEST_P(SafeNativeForm, GainsNoSeparatorOnItsWayToTheSystem) {
  EXPECT_EQ(is_safe_entry_path(GetParam().utf8, GetParam().native, CODESET_NATIVE),
            GetParam().safe);
}

INSTANTIATE_TEST_SUITE_P(
    ShiftJis, SafeNativeForm,
    ::testing::Values(
        // 0x5C as the second byte of a character is no separator.
        native_case{"TrailByte", "\xE8\xA1\xA8", "\x95\x5C", true},
        native_case{"TrailByteInDirectory", "d\\\xE8\xA1\xA8\\f", "d\\\x95\x5C\\f", true},
        native_case{"TrailByteThenDots", "\xE8\xA1\xA8..x", "\x95\x5C..x", true},
        // U+00A5 reaches the system as 0x5C, a separator.
        native_case{"YenBecomesSeparator", "a\xC2\xA5" "b", "a\\b", false},
        native_case{"YenMakesParent", "..\xC2\xA5x", "..\\x", false},
        native_case{"YenLeads", "\xC2\xA5x", "\\x", false},
        native_case{"ColonGained", "C\xEF\xB8\x93x", "C:x", false},
        native_case{"DotsGained", "\xE2\x80\xA5\\x", "..\\x", false},
        // A lead byte with no trail byte after it stands alone.
        native_case{"LoneLeadBeforeSeparator", "a", "\x95/x", false}),
    [](const ::testing::TestParamInfo<native_case>& param_info) { return param_info.param.name; });

// Device names and trailing dots are refused in every component, where the
// system reserves them (Windows), and nowhere else.
TEST(SafeEntryPath, FollowsTheSystemsReservedNames) {
  for (const char* component : {"CON", "nul.txt", "com1", "trail.", "trail "}) {
    const bool reserved = system_reserves_component(component);
    EXPECT_EQ(is_safe_entry_path(component), !reserved) << component;
    EXPECT_EQ(is_safe_entry_path(std::string("d\\") + component + "\\f"), !reserved) << component;
  }
}

// With the platform's own conversion: on Windows U+00A5 becomes 0x5C.
TEST(SafeEntryPath, RefusesTheYenSignWhereItBecomesABackslash) {
  const std::string name = "a\xC2\xA5..\xC2\xA5" "b";
  const bool gains_separator = to_native(name).find('\\') != std::string::npos;
  EXPECT_EQ(is_safe_entry_path(name), !gains_separator);
}

TEST(SafeNativeForm, UnchangedNativeFormOfPlainNamesPasses) {
  EXPECT_TRUE(is_safe_entry_path("d\\f", "d\\f", CODESET_NATIVE));
  EXPECT_TRUE(is_safe_entry_path("d\\f", "d/f", CODESET_UTF8));
  EXPECT_FALSE(is_safe_entry_path("..\\f", "..\\f", CODESET_UTF8));
}

}  // namespace
}  // namespace vorn
