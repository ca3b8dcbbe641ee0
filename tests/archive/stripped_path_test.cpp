#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "archive/extraction/directory_walk.hpp"

namespace vorn {
namespace {

struct strip_case {
  const char* dir;
  const char* name;
  std::size_t strip;
  const char* relative;  // null: passed over
};

void PrintTo(const strip_case& c, std::ostream* out) {
  *out << ::testing::PrintToString(std::string(c.dir) + "|" + c.name) << " strip " << c.strip;
}

class StrippedPath : public ::testing::TestWithParam<strip_case> {};

TEST_P(StrippedPath, LeavesTheLeadingComponentsOut) {
  entry_record entry;
  entry.dir = GetParam().dir;
  entry.name = GetParam().name;
  const bool passed_over = GetParam().relative == nullptr;
  EXPECT_EQ(stripped_away(entry, GetParam().strip), passed_over);
  if (!passed_over) {
    EXPECT_EQ(entry_relative_path(entry, true, GetParam().strip), GetParam().relative);
  }
  // Without the entries' paths the bare name is all there is.
  EXPECT_EQ(entry_relative_path(entry, false, GetParam().strip), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, StrippedPath,
    ::testing::Values(
        strip_case{"a\\b", "c.txt", 0, "a\\b\\c.txt"}, strip_case{"a\\b", "c.txt", 1, "b\\c.txt"},
        strip_case{"a\\b", "c.txt", 2, "c.txt"}, strip_case{"a\\b", "c.txt", 3, nullptr},
        strip_case{"", "top", 1, nullptr}, strip_case{"", "top", 0, "top"},
        // "." and empty components name no directory, and are not counted.
        strip_case{".\\a\\\\.\\b", "c", 1, "b\\c"}, strip_case{"a\\.", ".", 1, nullptr},
        strip_case{"a/b", "c", 1, "b\\c"},
        // A name that holds separators of its own counts them too.
        strip_case{"a", "b\\c", 2, "c"},
        // What climbs is stripped as any component, and what is left is
        // for the path checks to judge.
        strip_case{"..\\x", "y", 1, "x\\y"}, strip_case{"a\\..\\..", "y", 1, "..\\..\\y"}));

}  // namespace
}  // namespace vorn
