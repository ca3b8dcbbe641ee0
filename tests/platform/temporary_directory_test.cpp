// The program's temporary directory: made new below the system's place for
// temporary files, and removed with everything in it, links removed and
// never followed.

#include "platform/temporary_directory.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/text.hpp"
#include "tests/support/temp_dir.hpp"

namespace vorn {
namespace {

namespace fs = std::filesystem;

TEST(TemporaryDirectory, IsNewEachTimeAndGoesWithEverythingInIt) {
  temporary_directory first;
  temporary_directory second;
  ASSERT_TRUE(first.make());
  // Both directories exist at the same moment, so equal names would mean that one make() had
  // reused the other's directory.
  ASSERT_TRUE(second.make());
  EXPECT_NE(first.path(), second.path());
  const fs::path made = to_native(first.path());
  EXPECT_EQ(made.parent_path(), fs::path(to_native(temporary_directory::parent_path())));
  EXPECT_TRUE(fs::is_empty(made));
  testing::temp_dir outside;
  testing::write_file(outside.path() / "kept", "kept");
  fs::create_directories(made / "a" / "b" / "c");
  testing::write_file(made / "a" / "b" / "c" / "deep", "deep");
  testing::write_file(made / "a" / "file", "file");
  // On Windows this sets the read-only attribute, which makes a plain delete fail; on POSIX the
  // rights of the directory decide instead.
  fs::permissions(made / "a" / "file", fs::perms::owner_read);
  EXPECT_TRUE(first.remove());
  EXPECT_FALSE(fs::exists(made));
  // A successful remove() also clears the path, and a second call with nothing left to remove
  // still reports success.
  EXPECT_TRUE(first.path().empty());
  EXPECT_TRUE(first.remove());
  EXPECT_EQ(testing::read_file(outside.path() / "kept"), "kept");
}

TEST(DirectoryTree, IsRemovedWholeWhateverStandsThere) {
  testing::temp_dir temp;
  directory_handle held;
  // The names given to remove_tree below are relative to this open directory.
  ASSERT_TRUE(held.open(temp.internal()));
  fs::create_directories(temp.path() / "tree" / "sub" / "empty");
  testing::write_file(temp.path() / "tree" / "sub" / "file", "x");
  testing::write_file(temp.path() / "file", "a file alone");
  // A directory tree, a lone file and a name that does not exist all count as success: what
  // matters is that nothing stands under the name afterwards.
  EXPECT_TRUE(held.remove_tree("tree"));
  EXPECT_TRUE(held.remove_tree("file"));
  EXPECT_TRUE(held.remove_tree("missing"));
  EXPECT_TRUE(fs::is_empty(temp.path()));
}

}  // namespace
}  // namespace vorn
