// What an archive written to a path may replace: a regular file only, which
// keeps its permission bits; anything else at the path is refused before a
// byte is written, and stays as it was.

#include "archive/writing/replacing_file.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <ostream>
#include <string>

#include "archive/output_file.hpp"
#include "archive/writing/writer.hpp"
#include "platform/posix/testing/special_files.hpp"
#include "tests/support/temp_dir.hpp"

namespace vorn {
namespace {

namespace fs = std::filesystem;

class ReplacingFile : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return (dir_.path() / name).string(); }

  // Writes a small archive to `name`; the writer_error's message, or empty.
  std::string write(const std::string& name) const {
    try {
      write_archive_file(dir_.internal(name), {file_entry("a", "new")});
    } catch (const writer_error& error) {
      EXPECT_EQ(error.fault(), writer_fault::write_failed);
      return error.what();
    }
    return {};
  }

  // The names in the directory, that no temporary file was left.
  std::size_t entries() const {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()));
  }

  testing::temp_dir dir_;
};

TEST_F(ReplacingFile, RefusesWhatIsNoRegularFile) {
  fs::create_directory(path("directory"));
  ASSERT_TRUE(testing::make_fifo(path("pipe")));
  ASSERT_TRUE(testing::make_socket_file(path("socket")));
  const std::string prefix = "cannot replace " + dir_.internal("") + "\\";
  EXPECT_EQ(write("directory"), prefix + "directory: error " + std::to_string(EISDIR));
  EXPECT_EQ(write("directory\\"), prefix + "directory\\: error " + std::to_string(EISDIR));
  EXPECT_EQ(write("pipe"), prefix + "pipe: not a regular file");
  EXPECT_EQ(write("socket"), prefix + "socket: not a regular file");
  EXPECT_TRUE(fs::is_directory(path("directory")));
  EXPECT_TRUE(fs::is_fifo(path("pipe")));
  EXPECT_EQ(entries(), 3u);
}

// Neither written through nor replaced: the caller names the file instead.
TEST_F(ReplacingFile, RefusesASymbolicLinkAndLeavesItAndItsTarget) {
  testing::write_file(path("target"), "old");
  fs::create_symlink("target", path("link"));
  fs::create_symlink("nowhere", path("dangling"));
  EXPECT_EQ(write("link"), "cannot replace " + dir_.internal("link") +
                               ": a symbolic link; name the file it points to");
  EXPECT_NE(write("dangling"), "");
  EXPECT_TRUE(fs::is_symlink(path("link")));
  EXPECT_EQ(testing::read_file(path("target")), "old");
  EXPECT_FALSE(fs::exists(path("nowhere")));
  EXPECT_EQ(entries(), 3u);
}

// A device is never turned into a file, whoever runs the writer; only root
// can make one to try.
TEST_F(ReplacingFile, RefusesADevice) {
  if (!testing::make_null_device(path("null"))) GTEST_SKIP() << "making a device node needs root";
  EXPECT_EQ(write("null"), "cannot replace " + dir_.internal("null") + ": not a regular file");
  EXPECT_TRUE(fs::is_character_file(fs::symlink_status(path("null"))));
}

TEST_F(ReplacingFile, KeepsTheReplacedFilesPermissionBits) {
  for (const fs::perms bits : {fs::perms(0750), fs::perms(0600), fs::perms(0644)}) {
    testing::write_file(path("out.vorn"), "old");
    fs::permissions(path("out.vorn"), bits);
    ASSERT_EQ(write("out.vorn"), "");
    EXPECT_EQ(fs::status(path("out.vorn")).permissions(), bits);
    EXPECT_EQ(testing::read_file(path("out.vorn")), build_archive({file_entry("a", "new")}).bytes);
  }
  EXPECT_EQ(entries(), 1u);
}

TEST_F(ReplacingFile, SaysWhyItCannotCreate) {
  try {
    replacing_file out(dir_.internal("missing\\out.vorn"));
    FAIL() << "made a file in a missing directory";
  } catch (const writer_error& error) {
    EXPECT_EQ(error.action(), "create");
    EXPECT_EQ(error.error_number(), ENOENT);
    EXPECT_EQ(error.subject(), dir_.internal("missing\\out.vorn"));
  }
}

// A scratch file has a name of its own only while it is held, and no
// commit gives it another.
TEST(OutputFileScratch, IsRemovedWithTheOutputAndNeverCommitted) {
  testing::temp_dir dir;
  directory_handle directory;
  ASSERT_TRUE(directory.open(dir.internal()));
  {
    output_file scratch;
    ASSERT_TRUE(scratch.open_scratch(directory));
    EXPECT_EQ(scratch.file().write("data", 4), 4);
    EXPECT_TRUE(fs::is_regular_file(dir.path() / scratch.written_name()));
    EXPECT_FALSE(scratch.commit_durably());
    EXPECT_FALSE(scratch.commit());
  }
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

// Its name may go at once: the file is still written and read through the
// output, and whatever takes the name later is not the output's to remove.
TEST(OutputFileScratch, ItsNameCanGoWhileTheFileIsUsed) {
  testing::temp_dir dir;
  directory_handle directory;
  ASSERT_TRUE(directory.open(dir.internal()));
  std::string name;
  {
    output_file scratch;
    ASSERT_TRUE(scratch.open_scratch(directory));
    name = scratch.written_name();
    ASSERT_TRUE(scratch.remove_name());
    EXPECT_TRUE(fs::is_empty(dir.path()));
    EXPECT_FALSE(scratch.remove_name());
    testing::write_file(dir.path() / name, "someone else's");
    EXPECT_EQ(scratch.file().write("data", 4), 4);
    char back[4] = {};
    EXPECT_EQ(scratch.file().read_at(back, 4, 0), 4);
    EXPECT_EQ(std::string(back, 4), "data");
  }
  EXPECT_EQ(testing::read_file(dir.path() / name), "someone else's");
}

}  // namespace
}  // namespace vorn
