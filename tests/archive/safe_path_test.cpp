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

// The native form seen by the system, given explicitly: what it gains on
// the way is judged.
struct native_case {
  const char* name;
  const char* utf8;
  const char* native;
  bool safe;
};

class SafeNativeForm : public ::testing::TestWithParam<native_case> {};

TEST_P(SafeNativeForm, GainsNoSeparatorOnItsWayToTheSystem) {
  EXPECT_EQ(is_safe_entry_path(GetParam().utf8, GetParam().native), GetParam().safe);
}

INSTANTIATE_TEST_SUITE_P(
    Conversions, SafeNativeForm,
    ::testing::Values(
        native_case{"Unchanged", "d\\f", "d\\f", true},
        native_case{"SeparatorsTurned", "d\\f", "d/f", true},
        native_case{"BecomesSeparator", "a\xC2\xA5" "b", "a\\b", false},
        native_case{"MakesParent", "..\xC0\xAFx", "../x", false},
        native_case{"Leads", "\xC2\xA5x", "\\x", false},
        native_case{"ColonGained", "C\xEF\xB8\x93x", "C:x", false},
        native_case{"DotsGained", "\xE2\x80\xA5\\x", "..\\x", false},
        native_case{"ParentKept", "..\\f", "..\\f", false}),
    [](const ::testing::TestParamInfo<native_case>& param_info) { return param_info.param.name; });

// Device names, trailing dots and characters of its own are refused in
// every component, where the system reserves them (Windows), and nowhere
// else.
TEST(SafeEntryPath, FollowsTheSystemsReservedNames) {
  for (const char* component : {"CON", "nul.txt", "com1", "trail.", "trail ", "why?", "*.c", "a<b",
                                "a|b", "\"q\""}) {
    const bool reserved = system_reserves_component(component);
    EXPECT_EQ(is_safe_entry_path(component), !reserved) << component;
    EXPECT_EQ(is_safe_entry_path(std::string("d\\") + component + "\\f"), !reserved) << component;
  }
}

// Names the system would be given otherwise than they stand: refused
// wherever names must become UTF-16, on Windows.
TEST(SafeEntryPath, RefusesWhatTheSystemCannotNameExactly) {
  for (const char* name : {"caf\xFF", "d\\\xE3\x41", "..\xC0\xAF..\xC0\xAFx", "a\xED\xA0\x80",
                           "\xF4\x90\x80\x80"}) {
    EXPECT_EQ(is_safe_entry_path(name), system_names_exactly(name)) << name;
  }
  EXPECT_TRUE(is_safe_entry_path("caf\xC3\xA9\\\xF0\x9F\x9A\x80\\\xEF\xBB\xBF.txt"));
}

// A link's target read from the link's own directory: climbing first, no
// higher than the link lies below the target, then descending; never a
// ".." after a name, which another link of that name could send anywhere.
struct link_case {
  const char* link;
  const char* target;
  bool safe;
};

void PrintTo(const link_case& c, std::ostream* out) {
  *out << c.link << " -> " << ::testing::PrintToString(std::string(c.target));
}

class SafeLinkTarget : public ::testing::TestWithParam<link_case> {};

TEST_P(SafeLinkTarget, StaysInsideTheTarget) {
  EXPECT_EQ(is_safe_link_target(GetParam().link, GetParam().target), GetParam().safe);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, SafeLinkTarget,
    ::testing::Values(
        link_case{"libfoo.so", "libfoo.so.1", true}, link_case{"a\\b\\l", "../../x", true},
        link_case{"node_modules\\.bin\\acorn", "../acorn/bin/acorn", true},
        link_case{"a\\l", "..", true}, link_case{"l", ".", true}, link_case{"l", "./x/./y", true},
        link_case{"a\\.\\l", "../x", true}, link_case{"a\\b\\l", "..\\..\\x", true},
        link_case{"a\\l", "x//y/", true},
        link_case{"l", "..", false}, link_case{"l", "../x", false}, link_case{"a\\l", "../../x", false},
        link_case{"a\\.\\l", "../../x", false}, link_case{"a\\b\\l", "x/../../y", false},
        link_case{"a\\l", "d/../x", false}, link_case{"a\\l", "d\\..", false},
        link_case{"l", "/etc/passwd", false}, link_case{"l", "\\x", false},
        link_case{"l", "C:\\x", false}, link_case{"l", "C:x", false}, link_case{"l", "a:b", false},
        link_case{"l", "", false}, link_case{"l", "x\ny", false}, link_case{"l", "esc\x1b[2J", false}));

}  // namespace
}  // namespace vorn
