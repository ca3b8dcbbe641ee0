/*
 * Pins how native paths and names become the names an archive records, and which of them are
 * refused. A mapping gives back an internal name and a refusal text; the tests read an empty
 * refusal as success and then compare the name, while a refused row asks just for some text. Two
 * of the tables feed parameterized tests, whose names come from the rows' titles. The exact
 * wording is checked apart from them, for three causes.
 */
#include "tool/archive_name.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "platform/text.hpp"

namespace vorn {
namespace {

namespace fs = std::filesystem;

struct recorded_case {
  const char* given;
  const char* expected;
};

// The path is normalized before its last component is taken: in "/srv/data/dir/sub/.." the ".."
// cancels "sub", which leaves "dir". A trailing slash does not make the name empty, but a path
// that comes down to the root has none.
const recorded_case RECORDED_CASES[] = {
    {"/srv/data/dir", "dir"},
    {"/srv/data/dir/", "dir"},
    {"/srv/data/dir/sub/..", "dir"},
    {"/srv/./data//file.txt", "file.txt"},
    {"/srv/data/dir/.", "dir"},
    {"relative/dir", "dir"},
    {"/", ""},
    {"/srv/..", ""},
};

TEST(RecordedName, IsTheLastComponentOfTheNormalPath) {
  for (const recorded_case& test : RECORDED_CASES) {
    EXPECT_EQ(recorded_name(test.given).string(), test.expected) << test.given;
  }
}

// "." and ".." carry no name themselves, so they must be resolved against the working directory.
// The expected names are read at run time, as the tests may be started anywhere.
TEST(RecordedName, OfTheCurrentDirectoryIsItsOwnName) {
  const fs::path here = fs::current_path();
  EXPECT_EQ(recorded_name("."), here.filename());
  EXPECT_EQ(recorded_name(".."), here.parent_path().filename());
}

struct component_case {
  const char* title;
  std::string native;
  std::uint8_t codeset;
  bool recorded;
};

// GoogleTest finds this by argument-dependent lookup and prints the title instead of the object's
// bytes.
void PrintTo(const component_case& test_case, std::ostream* out) { *out << test_case.title; }

// One name under several code sets shows that the set decides: the emoji fits UCS-4 but not
// Shift-JIS, and the byte 0xff, which is never valid UTF-8, passes under UTF-8 but not under
// UCS-4.
const component_case COMPONENT_CASES[] = {
    {"PlainInEverySet", "notes.txt", CODESET_NATIVE, true},
    {"JapaneseInShiftJis", "日本語のファイル.txt", CODESET_NATIVE, true},
    {"JapaneseInEucJp", "日本語のファイル.txt", CODESET_EUCJP, true},
    {"JapaneseInUcs4", "日本語のファイル.txt", CODESET_UCS4, true},
    {"AccentInUtf8", "café", CODESET_UTF8, true},
    // Code page 932 has no é; its best fit, e, would change the name.
    {"AccentInShiftJis", "café", CODESET_NATIVE, false},
    {"AccentInEucJp", "café", CODESET_EUCJP, false},
    {"YenSignInShiftJis", "price¥", CODESET_NATIVE, false},
    {"EmojiInUcs4", "smile😀", CODESET_UCS4, true},
    {"EmojiInShiftJis", "smile😀", CODESET_NATIVE, false},
    {"BrokenUtf8InUtf8", "bad\xff", CODESET_UTF8, true},
    {"BrokenUtf8InUcs4", "bad\xff", CODESET_UCS4, false},
    {"Backslash", "a\\b", CODESET_UTF8, false},
    {"Colon", "a:b", CODESET_UTF8, false},
    {"ControlCharacter", "tab\there", CODESET_UTF8, false},
    {"Delete", "del\x7f", CODESET_UTF8, false},
    {"DotsInTheMiddle", "a..b", CODESET_UTF8, true},
};

class ComponentMapping : public ::testing::TestWithParam<component_case> {};

TEST_P(ComponentMapping, RecordsOrRefuses) {
  const component_case& test = GetParam();
  const mapped_name mapped = map_component(test.native, test.codeset);
  if (test.recorded) {
    EXPECT_EQ(mapped.refusal, "");
    // The expected name does not depend on the code set, which only settles whether the name is
    // accepted.
    EXPECT_EQ(mapped.internal, from_native(test.native));
  } else {
    EXPECT_NE(mapped.refusal, "");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ComponentMapping, ::testing::ValuesIn(COMPONENT_CASES),
                         [](const auto& test_case) { return std::string(test_case.param.title); });

// The second text names the code set as the command line does, eucjp, and not by its number.
TEST(ComponentMapping, SaysWhyANameIsRefused) {
  EXPECT_EQ(map_component("a\\b", CODESET_UTF8).refusal,
            "the name holds a backslash, which an archive takes for a directory separator");
  EXPECT_EQ(map_component("café", CODESET_EUCJP).refusal,
            "the name cannot be stored in code set eucjp");
  EXPECT_EQ(map_component("a:b", CODESET_UTF8).refusal,
            "the self-extractor refuses such a name (a control character, ':' or a reserved name)");
}

struct prefix_case {
  const char* title;
  std::string native;
  bool for_windows;
  const char* recorded;  // the archive form, or null when refused
};

void PrintTo(const prefix_case& test_case, std::ostream* out) { *out << test_case.title; }

// Slashes at the end are cut, however many, and those between names become backslashes. An empty
// component further in, "." or ".." refuses the whole prefix, even where ".." would stay inside,
// as in "opt/../app/". "aux/" passes without the Windows flag and is refused with it; "a:b/" is
// refused even without it.
const prefix_case PREFIX_CASES[] = {
    {"None", "", false, ""},
    {"OneDirectory", "app-1.0/", false, "app-1.0"},
    {"WithoutTheLastSlash", "app-1.0", false, "app-1.0"},
    {"SeveralDirectories", "opt/app/1.0//", false, "opt\\app\\1.0"},
    {"JapaneseName", "日本語/", false, "日本語"},
    {"Absolute", "/opt/app/", false, nullptr},
    {"EmptyComponent", "opt//app/", false, nullptr},
    {"DotComponent", "opt/./app/", false, nullptr},
    {"UpFromTheTop", "../app/", false, nullptr},
    {"UpInside", "opt/../app/", false, nullptr},
    {"RefusedByTheSelfExtractor", "a:b/", false, nullptr},
    {"ReservedOnlyOnWindows", "aux/", false, "aux"},
    {"ReservedOnWindows", "aux/", true, nullptr},
    {"TrailingDotOnWindows", "app./", true, nullptr},
};

class PrefixMapping : public ::testing::TestWithParam<prefix_case> {};

TEST_P(PrefixMapping, RecordsOrRefuses) {
  const prefix_case& test = GetParam();
  const mapped_name mapped = map_prefix(test.native, CODESET_UTF8, test.for_windows);
  // Null marks a refusal because the empty string is a valid result: an empty prefix maps to an
  // empty name.
  if (test.recorded != nullptr) {
    EXPECT_EQ(mapped.refusal, "");
    EXPECT_EQ(mapped.internal, test.recorded);
  } else {
    EXPECT_NE(mapped.refusal, "");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PrefixMapping, ::testing::ValuesIn(PREFIX_CASES),
                         [](const auto& test_case) { return std::string(test_case.param.title); });

}  // namespace
}  // namespace vorn
