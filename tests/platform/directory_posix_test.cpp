#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/directory.hpp"
#include "tests/support/temp_dir.hpp"

namespace vorn {
namespace {

namespace fs = std::filesystem;

// Links to a file, to a directory and to nothing, each reached below a
// held directory: never entered, never followed, told as links.
class DirectoryLinks : public ::testing::Test {
 protected:
  DirectoryLinks() {
    testing::write_file(temp_.path() / "file", "abc");
    fs::create_directory(temp_.path() / "dir");
    // The targets are relative, so they resolve from the directory that holds the links.
    fs::create_symlink("file", temp_.path() / "to-file");
    fs::create_directory_symlink("dir", temp_.path() / "to-dir");
    fs::create_symlink("missing", temp_.path() / "dangling");
    EXPECT_TRUE(held_.open(temp_.internal()));
  }

  testing::temp_dir temp_;
  directory_handle held_;
};

TEST_F(DirectoryLinks, AreToldFromWhatTheyPointTo) {
  for (const char* link : {"to-file", "to-dir", "dangling"}) {
    SCOPED_TRACE(link);
    file_status status;
    ASSERT_EQ(held_.status(link, status), 0);
    EXPECT_TRUE(status.link);
    directory_handle child;
    // Even when asked to make a missing directory, open_child reports the link, the dangling one
    // included.
    EXPECT_EQ(held_.open_child(link, true, child), child_directory::link);
    EXPECT_FALSE(child.is_open());
    EXPECT_TRUE(held_.can_write_file(link));
  }
  file_status through;
  // With the third argument true, status follows the link: to-dir tells of a directory, and
  // dangling fails for want of a target.
  ASSERT_EQ(held_.status("to-dir", through, true), 0);
  EXPECT_NE(through.mode & MODE_DIRECTORY, 0);
  EXPECT_EQ(held_.status("dangling", through, true), -1);
}

TEST_F(DirectoryLinks, AreNeverOpenedThrough) {
  file_handle file;
  for (const char* link : {"to-file", "dangling"}) {
    SCOPED_TRACE(link);
    errno = 0;
    // Create with exclusive fails on a link even if its target is missing; following it would have
    // created "missing".
    EXPECT_FALSE(held_.open_file(link, file,
                                 OPEN_BINARY | OPEN_READ_WRITE | OPEN_CREATE | OPEN_EXCLUSIVE,
                                 SHARE_DENY_READ_WRITE, PERMISSION_READ_WRITE));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_FALSE(held_.open_file(link, file, OPEN_BINARY | OPEN_READ_ONLY, SHARE_DENY_WRITE,
                                 PERMISSION_READ_WRITE));
  }
  EXPECT_FALSE(fs::exists(temp_.path() / "missing"));
  EXPECT_EQ(testing::read_file(temp_.path() / "file"), "abc");
}

// A name is one component: a path through a link is no name.
TEST_F(DirectoryLinks, NamesHoldingSeparatorsAreRefused) {
  directory_handle child;
  EXPECT_EQ(held_.open_child("to-dir/sub", true, child), child_directory::failed);
  EXPECT_FALSE(held_.make_directory("to-dir/sub"));
  EXPECT_FALSE(held_.make_directory(".."));
  EXPECT_FALSE(fs::exists(temp_.path() / "dir" / "sub"));
}

// POSIX makes every link asked for, its target as given with '/' for each
// separator, and never in place of what stands at the name.
TEST_F(DirectoryLinks, AreMadeAsGiven) {
  ASSERT_TRUE(held_.make_link("new", "..\\up\\there", false));
  EXPECT_EQ(fs::read_symlink(temp_.path() / "new"), "../up/there");
  errno = 0;
  EXPECT_FALSE(held_.make_link("dangling", "file", false));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(fs::read_symlink(temp_.path() / "dangling"), "missing");
}

}  // namespace
}  // namespace vorn
