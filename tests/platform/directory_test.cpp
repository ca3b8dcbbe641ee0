/*
 * Drives a directory_handle by names relative to one held directory, then checks the disk
 * separately through std::filesystem paths, so a wrong answer and a wrong effect both show.
 * GoogleTest builds a new fixture for each test, so one test may replace or remove "file" without
 * changing what the next one finds. Where errno is checked it is set to zero first, so that a
 * value left by an earlier call cannot pass for the expected one.
 */
#include "platform/directory.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "tests/support/temp_dir.hpp"

namespace vorn {
namespace {

namespace fs = std::filesystem;
using vorn::testing::read_file;
using vorn::testing::write_file;

// Create with exclusive makes the open fail on a taken name instead of opening what stands there.
constexpr int EXCLUSIVE_FLAGS = OPEN_BINARY | OPEN_READ_WRITE | OPEN_CREATE | OPEN_EXCLUSIVE;

// A held temporary directory that holds the directory "dir" and the file "file".
class DirectoryTest : public ::testing::Test {
 protected:
  DirectoryTest() {
    fs::create_directory(temp_.path() / "dir");
    write_file(temp_.path() / "file", "abc");
    EXPECT_TRUE(held_.open(temp_.internal()));
  }

  testing::temp_dir temp_;
  // Declared after temp_, so it is destroyed first and the handle is gone before temp_'s
  // destructor runs.
  directory_handle held_;
};

TEST_F(DirectoryTest, OpenFailsForWhatIsNoDirectory) {
  directory_handle other;
  errno = 0;
  EXPECT_FALSE(other.open(temp_.internal("missing")));
  // 2 is ENOENT, in the Windows C runtime as on POSIX.
  EXPECT_EQ(errno, 2);
  EXPECT_FALSE(other.is_open());
  EXPECT_FALSE(other.open(temp_.internal("file")));
  EXPECT_TRUE(other.open(temp_.internal("dir")));
  EXPECT_EQ(other.path(), temp_.internal("dir"));
}

TEST_F(DirectoryTest, OpenChildTellsWhatStandsThere) {
  directory_handle child;
  EXPECT_EQ(held_.open_child("dir", false, child), child_directory::opened);
  EXPECT_EQ(child.path(), temp_.internal("dir"));
  // child still holds "dir" here: a failed open must leave it closed, not on the earlier
  // directory. Asking for creation must not replace the file either.
  EXPECT_EQ(held_.open_child("file", true, child), child_directory::not_directory);
  EXPECT_FALSE(child.is_open());
  EXPECT_EQ(held_.open_child("missing", false, child), child_directory::missing);
  EXPECT_FALSE(fs::exists(temp_.path() / "missing"));
  // Creation is allowed but not needed, so the result is opened; only a directory that was really
  // new gives made.
  EXPECT_EQ(held_.open_child("dir", true, child), child_directory::opened);
  EXPECT_EQ(held_.open_child("made", true, child), child_directory::made);
  EXPECT_TRUE(fs::is_directory(temp_.path() / "made"));
  // What is reached below the child lands in it.
  EXPECT_TRUE(child.make_directory("deeper"));
  EXPECT_TRUE(fs::is_directory(temp_.path() / "made" / "deeper"));
}

TEST_F(DirectoryTest, StatusTellsFilesFromDirectories) {
  file_status status;
  ASSERT_EQ(held_.status("file", status), 0);
  EXPECT_EQ(status.size, 3);
  EXPECT_NE(status.mode & MODE_REGULAR, 0);
  EXPECT_FALSE(status.link);
  ASSERT_EQ(held_.status("dir", status), 0);
  EXPECT_NE(status.mode & MODE_DIRECTORY, 0);
  EXPECT_EQ(held_.status("missing", status), -1);
}

TEST_F(DirectoryTest, ExclusiveOpenNeedsAFreeName) {
  file_handle file;
  errno = 0;
  EXPECT_FALSE(
      held_.open_file("file", file, EXCLUSIVE_FLAGS, SHARE_DENY_READ_WRITE, PERMISSION_READ_WRITE));
  // 17 is EEXIST, and the content check after it shows that the refused open truncated nothing.
  EXPECT_EQ(errno, 17);
  EXPECT_EQ(read_file(temp_.path() / "file"), "abc");
  ASSERT_TRUE(
      held_.open_file("new", file, EXCLUSIVE_FLAGS, SHARE_DENY_READ_WRITE, PERMISSION_READ_WRITE));
  EXPECT_EQ(file.write("xy", 2), 2);
  // The open denied sharing, so the file must be closed before it can be read back on Windows.
  file.close();
  EXPECT_EQ(read_file(temp_.path() / "new"), "xy");
  EXPECT_TRUE(held_.can_write_file("new"));
}

TEST_F(DirectoryTest, RenameReplacesAnExistingFile) {
  write_file(temp_.path() / "from", "new");
  EXPECT_TRUE(held_.rename_file("from", "file"));
  EXPECT_EQ(read_file(temp_.path() / "file"), "new");
  EXPECT_FALSE(fs::exists(temp_.path() / "from"));
  EXPECT_FALSE(held_.rename_file("missing", "other"));
  EXPECT_FALSE(fs::exists(temp_.path() / "other"));
}

TEST_F(DirectoryTest, RemoveFileRemovesFilesOnly) {
  EXPECT_TRUE(held_.remove_file("file"));
  EXPECT_FALSE(fs::exists(temp_.path() / "file"));
  EXPECT_FALSE(held_.remove_file("file"));
  // "dir" is empty, so a removal that also took directories would succeed here.
  EXPECT_FALSE(held_.remove_file("dir"));
  EXPECT_TRUE(fs::is_directory(temp_.path() / "dir"));
}

// A link is made, and dated itself, or the system's refusal is told and
// nothing stands at its name (Windows without the right to make links, a
// system that only says it made one); what it points to is never touched.
TEST_F(DirectoryTest, MakesALinkDatedItselfOrSaysWhyNot) {
  for (const bool to_directory : {false, true}) {
    const std::string name = to_directory ? "dir-link" : "file-link";
    errno = 0;
    file_status status;
    if (!held_.make_link(name, to_directory ? "dir" : "file", to_directory)) {
      EXPECT_NE(errno, 0) << name;
      EXPECT_EQ(held_.status(name, status), -1) << name;
      continue;
    }
    // 1000 is a time in 1970 that the freshly made targets cannot have, so finding it on the link
    // but not through it proves which of the two was dated.
    held_.set_link_times(name, 1000, nullptr, nullptr);
    ASSERT_EQ(held_.status(name, status), 0) << name;
    EXPECT_TRUE(status.link) << name;
    EXPECT_EQ(status.mtime, 1000) << name;
    // The third argument makes status follow the link, so this describes the target.
    ASSERT_EQ(held_.status(name, status, true), 0) << name;
    EXPECT_NE(status.mtime, 1000) << name;
    EXPECT_EQ((status.mode & MODE_DIRECTORY) != 0, to_directory) << name;
  }
  EXPECT_EQ(read_file(temp_.path() / "file"), "abc");
  EXPECT_FALSE(held_.make_link("a/b", "file", false));
}

}  // namespace
}  // namespace vorn
