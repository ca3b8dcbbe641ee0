#include "tool/case_collisions.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

// A path ending in '\' stands for a directory.
std::vector<writer_entry> entries_of(const std::vector<std::string>& paths) {
  std::vector<writer_entry> entries;
  for (const std::string& path : paths) {
    if (!path.empty() && path.back() == '\\') {
      entries.push_back(directory_entry(path.substr(0, path.size() - 1)));
    } else {
      entries.push_back(file_entry(path, ""));
    }
  }
  return entries;
}

// Each collision as "later<earlier" by index.
std::vector<std::string> found(const std::vector<std::string>& paths) {
  std::vector<std::string> pairs;
  for (const case_collision& collision : case_collisions(entries_of(paths))) {
    pairs.push_back(std::to_string(collision.later) + "<" + std::to_string(collision.earlier));
  }
  return pairs;
}

TEST(CaseCollisions, PairEachLaterEntryWithTheFirstOfItsName) {
  EXPECT_EQ(found({"d\\xt_MARK.h", "d\\xt_mark.h", "d\\XT_Mark.h", "d\\other.h"}),
            (std::vector<std::string>{"1<0", "2<0"}));
  // Letters beyond ASCII fold too.
  EXPECT_EQ(found({"Ärger.txt", "ärger.txt", "ＡＢＣ", "ａｂｃ", "ΣΊΣΥΦΟΣ", "σίσυφος", "Straße", "STRASSE"}),
            (std::vector<std::string>{"1<0", "3<2", "5<4"}));
}

// Two directories of one folded name merge; what they hold is compared by
// its own paths, and a file meeting a directory collides.
TEST(CaseCollisions, DirectoriesMergeButFilesInThemCollide) {
  EXPECT_EQ(found({"Dir\\", "Dir\\a", "dir\\", "dir\\a", "dir\\b"}),
            (std::vector<std::string>{"3<1"}));
  EXPECT_EQ(found({"Name", "name\\", "NAME\\x"}), (std::vector<std::string>{"1<0"}));
}

TEST(CaseCollisions, LeaveDifferentNamesAlone) {
  EXPECT_EQ(found({"a\\x", "b\\x", "a\\x.h", "a\\xx", "日本語", "日本語.txt", "ä", "ae"}),
            std::vector<std::string>{});
  EXPECT_EQ(found({}), std::vector<std::string>{});
}

}  // namespace
}  // namespace vorn
