#include "tool/name_pattern.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace vorn {
namespace {

struct pattern_case {
  const char* pattern;
  bool anywhere;
  const char* name;
  bool is_directory;
  bool named;
};

void PrintTo(const pattern_case& test, std::ostream* out) {
  *out << '"' << test.pattern << "\" on \"" << test.name << '"';
}

const pattern_case PATTERN_CASES[] = {
    // Literal names, and everything below a directory named.
    {"docs/a.txt", false, "docs/a.txt", false, true},
    {"docs", false, "docs/sub/a.txt", false, true},
    {"docs", false, "docs", true, true},
    {"doc", false, "docs/a.txt", false, false},
    {"docs/a", false, "docs/a.txt", false, false},
    {"a.txt", false, "docs/a.txt", false, false},
    {"Docs", false, "docs", true, false},
    // * and ? stay within one component.
    {"*.txt", false, "a.txt", false, true},
    {"*.txt", false, "docs/a.txt", false, false},
    {"docs/*.txt", false, "docs/a.txt", false, true},
    {"docs/*", false, "docs/sub/deep.bin", false, true},
    {"d*s", false, "docs/x", false, true},
    {"d*x", false, "docs/x", false, false},
    {"a?c", false, "abc", false, true},
    {"a?c", false, "a/c", false, false},
    {"?", false, "日", false, true},
    {"??", false, "日", false, false},
    // ** crosses '/'; "**/" matches nothing too.
    {"**.txt", false, "docs/sub/a.txt", false, true},
    {"**/*.txt", false, "a.txt", false, true},
    {"**/*.txt", false, "docs/sub/a.txt", false, true},
    {"docs/**/a.txt", false, "docs/a.txt", false, true},
    {"docs/**/a.txt", false, "docs/x/y/a.txt", false, true},
    {"docs/**/a.txt", false, "docsa.txt", false, false},
    {"docs/**", false, "docs/x/y", false, true},
    {"docs/**", false, "docs", true, false},
    {"***.txt", false, "a/b.txt", false, true},
    // Sets, ranges, negation; never '/'.
    {"[abc].txt", false, "b.txt", false, true},
    {"[a-c].txt", false, "d.txt", false, false},
    {"[!a-c].txt", false, "d.txt", false, true},
    {"[^a-c].txt", false, "a.txt", false, false},
    {"x[!a]y", false, "x/y", false, false},
    {"[]]", false, "]", false, true},
    {"[!]]", false, "a", false, true},
    {"[a-]", false, "-", false, true},
    {"[日-月]", false, "旦", false, true},
    {"[*]", false, "*", false, true},
    {"[*]", false, "a", false, false},
    {"[abc", false, "[abc", false, true},  // not closed: a '[' of its own
    // A trailing '/' names directories only; a leading one changes nothing.
    {"build/", false, "build", true, true},
    {"build/", false, "build", false, false},
    {"build/", false, "build/a.o", false, true},
    {"/docs", false, "docs/a", false, true},
    // Anywhere: without a '/' at any depth, with one from the top.
    {"*.o", true, "src/deep/x.o", false, true},
    {"*.o", true, "x.o", false, true},
    {"*.o", true, "x.o/y", false, true},
    {"*.o", true, "x.o.d/y", false, false},
    {"*.o", true, "x.out", false, false},
    {".git", true, "src/.git/HEAD", false, true},
    // ... but only whole components: "**/" is passed over at a '/' alone.
    {".git", true, "src/foo.git", true, false},
    {"build", true, "rebuild/x.o", false, false},
    {"**/x", false, "ax", false, false},
    {"docs/**/a.txt", false, "docs/xa.txt", false, false},
    {"/.git", true, "src/.git/HEAD", false, false},
    {"src/gen", true, "src/gen/a.c", false, true},
    {"src/gen", true, "lib/src/gen/a.c", false, false},
    {"build/", true, "src/build", false, false},
    {"build/", true, "src/build", true, true},
    // Bytes that are no UTF-8 are characters of their own.
    {"raw?.txt", false, "raw\xff.txt", false, true},
    {"raw\xff*", false, "raw\xff\xfe", false, true},
    {"raw\xfe*", false, "raw\xff", false, false},
    {"", false, "a", false, false},
};

class NamePattern : public ::testing::TestWithParam<pattern_case> {};

TEST_P(NamePattern, NamesWhatItShould) {
  const pattern_case& test = GetParam();
  EXPECT_EQ(name_pattern(test.pattern, test.anywhere).names(test.name, test.is_directory), test.named);
}

INSTANTIATE_TEST_SUITE_P(Cases, NamePattern, ::testing::ValuesIn(PATTERN_CASES));

// Stars try every split without backtracking: a long name that almost
// matches many stars is done at once.
TEST(NamePattern, TakesTimeLinearInTheName) {
  const std::string name(20000, 'a');
  EXPECT_FALSE(name_pattern("*a*a*a*a*a*a*a*a*a*a*b", false).names(name, false));
  EXPECT_TRUE(name_pattern("**a**a**a**a**a**a**a**a", false).names(name, false));
}

}  // namespace
}  // namespace vorn
