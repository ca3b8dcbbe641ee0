/*
 * Checks which entries of an archive are worked on, given patterns that pick entries and
 * exclusions that remove them. Entries are offered one at a time to takes(), and unmatched() then
 * names the patterns that fitted none of them, so it means something only after the entries have
 * gone through. Entry names use '\' and patterns use '/'. The later tests go through selection_of,
 * which builds the selection from tool_options, reads the exclusion files and reports a failure on
 * standard error.
 */
#include "tool/entry_selection.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.hpp"

namespace vorn {
namespace {

using names = std::vector<std::string>;

struct candidate {
  const char* name;  // internal form
  // Matters to a pattern ending in '/', which names directories only.
  bool is_directory;
};

// Holds a file to exclude by ending in two directories, a directory nested in another and a file
// at the top.
const candidate TREE[] = {
    {"docs", true},          {"docs\\a.txt", false}, {"docs\\b.o", false},
    {"docs\\.git", true},    {"docs\\.git\\HEAD", false}, {"src", true},
    {"src\\main.c", false},  {"src\\main.o", false}, {"README", false},
};

// Offers each entry once, in the order of TREE, and the expected lists follow that order.
names taken(entry_selection& selection) {
  names result;
  for (const candidate& each : TREE) {
    if (selection.takes(each.name, each.is_directory)) result.emplace_back(each.name);
  }
  return result;
}

// No patterns means everything, not nothing.
TEST(EntrySelection, TakesEverythingWithoutPatterns) {
  entry_selection selection({}, {});
  EXPECT_EQ(taken(selection).size(), std::size(TREE));
  EXPECT_TRUE(selection.unmatched().empty());
}

TEST(EntrySelection, TakesWhatPatternsNameLessWhatExclusionsName) {
  entry_selection selection({"docs", "src/*.c", "nothing*"}, {"*.o", ".git"});
  EXPECT_EQ(taken(selection), (names{"docs", "docs\\a.txt", "src\\main.c"}));
  EXPECT_EQ(selection.unmatched(), (names{"nothing*"}));
}

// A PATTERN that names only excluded entries still named something.
TEST(EntrySelection, APatternMatchedIsMatchedWhateverIsExcluded) {
  entry_selection selection({"src/main.o"}, {"*.o"});
  EXPECT_TRUE(taken(selection).empty());
  EXPECT_TRUE(selection.unmatched().empty());
}

TEST(EntrySelection, ExcludesDirectoriesWithWhatTheyHold) {
  const entry_selection selection({}, {"docs/"});
  EXPECT_TRUE(selection.excluded("docs", true));
  // Excluded through its directory, although the pattern does not name the file.
  EXPECT_TRUE(selection.excluded("docs\\.git\\HEAD", false));
  EXPECT_FALSE(selection.excluded("docs", false));
  EXPECT_FALSE(selection.excluded("src\\docs.txt", false));
}

TEST(EntrySelection, ReadsExclusionsFromFilesOneALine) {
  testing::temp_dir dir;
  const std::string first = (dir.path() / "first").string();
  const std::string second = (dir.path() / "second").string();
  // The CR goes with the line end and the empty line gives no pattern. The second file's last line
  // counts without a newline.
  testing::write_file(first, "*.o\r\n\n.git\n");
  testing::write_file(second, "README");
  tool_options options;
  options.excludes = {"src/main.c"};
  options.exclude_files = {first, second};
  std::optional<entry_selection> selection = selection_of(options);
  ASSERT_TRUE(selection);
  EXPECT_EQ(taken(*selection), (names{"docs", "docs\\a.txt", "src"}));
}

// A file is read a line at a time, each up to the longest pattern (with a
// CR before its LF), whatever the size of the file.
TEST(EntrySelection, ReadsLinesUpToTheLongestPattern) {
  testing::temp_dir dir;
  const std::string longest = (dir.path() / "longest").string();
  const std::string longer = (dir.path() / "longer").string();
  // With its CR the middle line is one byte over the limit and must still pass. The lines around
  // it take effect too: README and the .o files are gone.
  testing::write_file(longest, "README\n" + std::string(LONGEST_PATTERN, 'x') + "\r\n*.o");
  testing::write_file(longer, "README\n\n" + std::string(LONGEST_PATTERN + 1, 'x') + "\n*.o\n");
  tool_options options;
  options.exclude_files = {longest};
  std::optional<entry_selection> selection = selection_of(options);
  ASSERT_TRUE(selection);
  EXPECT_EQ(taken(*selection), (names{"docs", "docs\\a.txt", "docs\\.git", "docs\\.git\\HEAD",
                                      "src", "src\\main.c"}));
  options.exclude_files = {longer};
  ::testing::internal::CaptureStderr();
  // One bad line refuses the whole selection, though the other lines are usable.
  EXPECT_FALSE(selection_of(options));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "vorn: cannot read " + longer + ": line 3 holds a pattern of more than 65535 bytes\n");
}

TEST(EntrySelection, AFileThatCannotBeReadGivesNoSelection) {
  testing::temp_dir dir;
  tool_options options;
  options.exclude_files = {(dir.path() / "missing").string()};
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(selection_of(options));
  // A directory exists but cannot be read as a file. One capture spans both calls, so the two
  // messages are compared together, in order.
  options.exclude_files = {dir.path().string()};
  EXPECT_FALSE(selection_of(options));
  const std::string reported = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(reported, "vorn: cannot read " + (dir.path() / "missing").string() +
                          ": No such file or directory\nvorn: cannot read " + dir.path().string() +
                          ": Is a directory\n");
}

}  // namespace
}  // namespace vorn
