#include "tool/case_collisions.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

std::vector<writer_entry> entries_of(const std::vector<std::string>& paths) {
  std::vector<writer_entry> entries;
  for (const std::string& path : paths) entries.push_back(file_entry(path, ""));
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
  // Directories count as a whole path, with what lies below them.
  EXPECT_EQ(found({"Dir", "Dir\\a", "dir", "dir\\a"}), (std::vector<std::string>{"2<0", "3<1"}));
}

TEST(CaseCollisions, LeaveDifferentNamesAlone) {
  EXPECT_EQ(found({"a\\x", "b\\x", "a\\x.h", "a\\xx", "日本語", "日本語.txt"}),
            std::vector<std::string>{});
  // Only ASCII letters are folded: Ä and ä are left to the file system.
  EXPECT_EQ(found({"Ä", "ä"}), std::vector<std::string>{});
  EXPECT_EQ(found({}), std::vector<std::string>{});
}

}  // namespace
}  // namespace vorn
