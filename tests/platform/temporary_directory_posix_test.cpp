// The temporary directory on POSIX: open to its owner alone, below TMPDIR;
// its removal never follows a link, takes the rights a directory needs to
// be emptied, and stops at nothing deeper than it reaches.

#include "platform/temporary_directory.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/text.hpp"
#include "tests/support/temp_dir.hpp"

namespace vorn {
namespace {

namespace fs = std::filesystem;

// gtest builds a fresh fixture for each test, so TMPDIR already points at place_ when the body
// runs. The destructor body restores the variable before place_ is destroyed, so TMPDIR does not
// outlive the directory it names.
class TemporaryDirectoryPosix : public ::testing::Test {
 protected:
  TemporaryDirectoryPosix() {
    const char* previous = std::getenv("TMPDIR");
    // Copied at once, because the setenv below may invalidate the pointer getenv returned.
    if (previous != nullptr) previous_ = previous;
    // Kept apart from previous_, which is empty both for an unset TMPDIR and for one set to the
    // empty string.
    had_previous_ = previous != nullptr;
    ::setenv("TMPDIR", (place_.path().string() + "/").c_str(), 1);
  }
  ~TemporaryDirectoryPosix() override {
    if (had_previous_) {
      ::setenv("TMPDIR", previous_.c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  }

  testing::temp_dir place_;
  std::string previous_;
  bool had_previous_ = false;
};

TEST_F(TemporaryDirectoryPosix, IsMadeBelowTmpdirForItsOwnerAlone) {
  temporary_directory made;
  ASSERT_TRUE(made.make());
  const fs::path path = to_native(made.path());
  // TMPDIR was given with a trailing slash, yet the parent must equal the place without one.
  EXPECT_EQ(path.parent_path(), place_.path());
  // Compared for equality with mode 0700, so one group or other bit fails the test.
  EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_all);
  EXPECT_TRUE(made.remove());
  EXPECT_TRUE(fs::is_empty(place_.path()));
}

TEST_F(TemporaryDirectoryPosix, RemovalNeverFollowsALinkAndEmptiesLockedDirectories) {
  testing::temp_dir outside;
  fs::create_directory(outside.path() / "dir");
  testing::write_file(outside.path() / "dir" / "kept", "kept");
  temporary_directory made;
  ASSERT_TRUE(made.make());
  const fs::path path = to_native(made.path());
  fs::create_directory_symlink(outside.path() / "dir", path / "dir-link");
  fs::create_symlink(outside.path() / "dir" / "kept", path / "file-link");
  fs::create_directories(path / "locked" / "inner");
  testing::write_file(path / "locked" / "inner" / "f", "f");
  // Read and search but no write: unlinking "f", and later "inner", needs write permission on the
  // directory holding it, so remove() has to grant that itself.
  fs::permissions(path / "locked" / "inner", fs::perms::owner_read | fs::perms::owner_exec);
  fs::permissions(path / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_TRUE(made.remove());
  EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
  EXPECT_EQ(testing::read_file(outside.path() / "dir" / "kept"), "kept");
}

TEST_F(TemporaryDirectoryPosix, DeeperThanItReachesIsLeftAndSaidSo) {
  temporary_directory made;
  ASSERT_TRUE(made.make());
  const fs::path top = to_native(made.path());
  fs::path deep = top;
  for (int level = 0; level < 70; ++level) deep /= "d";
  fs::create_directories(deep);
  EXPECT_FALSE(made.remove());
  EXPECT_TRUE(fs::exists(deep));
  // remove() has given up on this tree, so the test clears it by other means.
  fs::remove_all(top);
}

}  // namespace
}  // namespace vorn
