/*
 * Holds a pattern set to the answers of its patterns taken one at a time. The reference loops over
 * the patterns with name_pattern, and the set has to agree with it on each name. First, sets of a
 * single pattern run against a fixed table of names, then random sets of up to twelve patterns run
 * against random names. An empty set is checked on its own.
 */
#include "tool/pattern_set.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tool/name_pattern.hpp"

namespace vorn {
namespace {

// Patterns of every kind the set files apart, as exclusions are typed.
const std::vector<std::string> KINDS = {
    ".git",      "build/",   "*.o",       "*~",        "/docs",      "src/gen",    "src/gen/",
    "foo*",      "*.py[co]", "a**b",      "**/tmp",    "**/*.log",   "docs/*.txt", "*/x",
    "d?cs",      "[!a]*",    "*",         "",          "**",         "caf\xC3\xA9", "*\xC3\xA9",
    "raw\xff*",  "x[abc",    "**/cache/", "lib/**/*.a", "?",         "*.tar.gz",   "a/b/c",
};

// The flag says whether the name is a directory. "build" stands here both ways, since "build/"
// tells the two apart.
const std::vector<std::pair<std::string, bool>> NAMES = {
    {".git", true},          {"src/.git/HEAD", false}, {"build", true},         {"build", false},
    {"src/build/x.o", false}, {"x.o", false},          {"x.o/y", false},        {"notes~", false},
    {"docs", true},          {"docs/a.txt", false},    {"lib/docs", true},      {"src/gen", false},
    {"src/gen/a.c", false},  {"foobar", false},        {"x/foo", true},         {"m.pyc", false},
    {"m.pyx", false},        {"a/c/b", false},         {"tmp", true},           {"x/tmp/y", false},
    {"a/b.log", false},      {"café", false},          {"x/thé", false},        {"raw\xff\xfe", false},
    {"x[abc", false},        {"cache/y", false},       {"lib/a/b/z.a", false},  {"q", false},
    {"a.tar.gz", false},     {"a/b/c/d", false},       {"a/b", true},           {"z", false},
};

// The slow but plain answer: each pattern is built afresh, with matching at any depth switched on
// as the tests do for the set.
bool any_pattern_names(const std::vector<std::string>& patterns, const std::string& name,
                       bool is_directory) {
  for (const std::string& text : patterns) {
    if (name_pattern(text, true).names(name, is_directory)) return true;
  }
  return false;
}

// The set says what its patterns say one by one, whatever is filed where.
TEST(PatternSet, NamesWhatAnyOfItsPatternsNames) {
  for (const std::string& text : KINDS) {
    pattern_set set;
    set.add(text, true);
    for (const auto& [name, is_directory] : NAMES) {
      EXPECT_EQ(set.any_names(name, is_directory), any_pattern_names({text}, name, is_directory))
          << '"' << text << "\" on \"" << name << '"' << (is_directory ? " (directory)" : "");
    }
  }
}

// Random sets over a small alphabet, so that literals, heads and tails of
// many patterns meet in the same names.
TEST(PatternSet, AgreesWithItsPatternsOnRandomSets) {
  const std::vector<std::string> pieces = {"a",    "b",    "ab",   ".",      "/",       "*",
                                           "?",    "**",   "**/",  "[ab]",   "[!a]",    "\xC3\xA9",
                                           "[a\xC3\xA9]", "\xFF", "[a-\xC3\xA9]"};
  // A fixed seed, so that a failing round comes back on the next run.
  std::mt19937 random(27);
  // Joins 0 to most - 1 pieces: make(6, pieces) gives at most five, and at times an empty pattern.
  const auto make = [&](std::size_t most, const std::vector<std::string>& from) {
    std::string text;
    for (std::size_t count = random() % most; count > 0; --count) text += from[random() % from.size()];
    return text;
  };
  for (int round = 0; round < 1000; ++round) {
    std::vector<std::string> patterns;
    pattern_set set;
    for (std::size_t count = 1 + random() % 12; count > 0; --count) {
      patterns.push_back(make(6, pieces) + (random() % 4 == 0 ? "/" : ""));
      set.add(patterns.back(), true);
    }
    for (int each = 0; each < 40; ++each) {
      // A lone \xC3 beside whole characters yields names that are not valid UTF-8.
      std::string name = make(8, {"a", "b", "ab", ".", "/", "\xC3\xA9", "\xFF", "\xC3"});
      // Names that are empty or have a '/' at either end are passed over, not redrawn, so a round
      // may check fewer than 40.
      if (name.empty() || name.front() == '/' || name.back() == '/') continue;
      const bool is_directory = random() % 2 == 0;
      // Stops at the first mismatch and prints the whole set, which is needed to repeat the case
      // by hand.
      ASSERT_EQ(set.any_names(name, is_directory), any_pattern_names(patterns, name, is_directory))
          << "on \"" << name << "\" of " << ::testing::PrintToString(patterns);
    }
  }
}

TEST(PatternSet, AnEmptySetNamesNothing) {
  const pattern_set set;
  EXPECT_FALSE(set.any_names("a", false));
  EXPECT_FALSE(set.any_names("a/b", true));
}

}  // namespace
}  // namespace vorn
