#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/file.hpp"
#include "platform/posix/testing/fixtures.hpp"
#include "tests/support/temp_dir.hpp"

namespace vorn {
namespace {

using vorn::testing::read_file;
using vorn::testing::write_file;

constexpr int OUTPUT_FLAGS = OPEN_BINARY | OPEN_READ_WRITE | OPEN_CREATE | OPEN_TRUNCATE;
constexpr int EXCLUSIVE_FLAGS = OPEN_BINARY | OPEN_READ_WRITE | OPEN_CREATE | OPEN_EXCLUSIVE;

class PosixFileTest : public ::testing::Test {
 protected:
  bool open_output(file_handle& file, const std::string& name) {
    return file.open(temp_.internal(name), OUTPUT_FLAGS, SHARE_DENY_READ_WRITE,
                     PERMISSION_READ_WRITE);
  }

  // Asks `file`, still empty, to grow by `refused` (must fail) and then by
  // `granted` (must succeed), checking it is left empty each time.
  void expect_growth_limits(file_handle& file, std::uint64_t refused, std::uint64_t granted) {
    EXPECT_FALSE(file.can_extend(refused));
    file_status status;
    ASSERT_EQ(file.stat(status), 0);
    EXPECT_EQ(status.size, 0);
    EXPECT_TRUE(file.can_extend(granted));
    ASSERT_EQ(file.stat(status), 0);
    EXPECT_EQ(status.size, 0);
    EXPECT_EQ(file.seek(0, SEEK_FROM_CURRENT), 0);
  }

  vorn::testing::temp_dir temp_;
};

// A far write would only make a sparse file and succeed here; the blocks
// must really be reserved.
TEST_F(PosixFileTest, CanExtendFailsOnAVolumeWithoutRoom) {
  std::filesystem::create_directory(temp_.path() / "volume");
  const vorn::testing::small_volume volume((temp_.path() / "volume").string(), 256 * 1024);
  if (!volume.mounted()) GTEST_SKIP() << volume.failure() << " (the test needs root)";
  {
    file_handle file;
    ASSERT_TRUE(open_output(file, R"(volume\data)"));
    expect_growth_limits(file, 4 * 1024 * 1024, 64 * 1024);
    // What was reserved is given back: the whole volume can be had again.
    EXPECT_TRUE(file.can_extend(192 * 1024));
  }
  std::filesystem::remove(temp_.path() / "volume" / "data");
}

TEST_F(PosixFileTest, CanExtendFailsBeyondTheFileSizeLimit) {
  file_handle file;
  ASSERT_TRUE(open_output(file, "data"));
  const vorn::testing::file_size_limit limit(64 * 1024);
  ASSERT_TRUE(limit.active());
  expect_growth_limits(file, 64 * 1024 + 1, 64 * 1024);
}

// Reading a file twice must see the same times, so reading leaves the access
// time alone (one older than the modification time would otherwise move).
TEST_F(PosixFileTest, ReadingLeavesTheAccessTime) {
  {
    file_handle file;
    ASSERT_TRUE(open_output(file, "source"));
    ASSERT_EQ(file.write("some bytes", 10), 10);
    const std::int32_t access_time = 1000000000;
    file.set_times(1500000000, nullptr, &access_time);
  }
  file_handle reader;
  ASSERT_TRUE(reader.open(temp_.internal("source"), OPEN_BINARY | OPEN_READ_ONLY, SHARE_DENY_WRITE,
                          PERMISSION_READ_WRITE));
  char buffer[16];
  EXPECT_EQ(reader.read(buffer, sizeof buffer), 10);
  reader.close();
  file_status status;
  ASSERT_EQ(stat_path(temp_.internal("source"), status), 0);
  EXPECT_EQ(status.atime, 1000000000);
}

TEST_F(PosixFileTest, ExclusiveOpenNeverFollowsALink) {
  std::filesystem::create_symlink(temp_.path() / "target", temp_.path() / "dangling");
  write_file(temp_.path() / "existing", "keep");
  std::filesystem::create_symlink(temp_.path() / "existing", temp_.path() / "live");
  file_handle file;
  for (const char* link : {"dangling", "live"}) {
    SCOPED_TRACE(link);
    errno = 0;
    EXPECT_FALSE(file.open(temp_.internal(link), EXCLUSIVE_FLAGS, SHARE_DENY_READ_WRITE,
                           PERMISSION_READ_WRITE));
    EXPECT_EQ(errno, EEXIST);
  }
  EXPECT_FALSE(std::filesystem::exists(temp_.path() / "target"));
  EXPECT_EQ(read_file(temp_.path() / "existing"), "keep");
}

// The read-only bit takes every write permission away, and gives the
// owner's back when clear; the other permission bits stay.
TEST_F(PosixFileTest, ReadOnlyClearsEveryWritePermission) {
  namespace fs = std::filesystem;
  const auto path = temp_.path() / "data";
  write_file(path, "");
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_write |
                            fs::perms::others_write | fs::perms::owner_exec);
  set_attributes(temp_.internal("data"), ATTRIBUTE_READ_ONLY);
  EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_exec);
  set_attributes(temp_.internal("data"), 0x20);
  EXPECT_EQ(fs::status(path).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::owner_exec);
}

// Windows lets files be made in a directory marked read-only; here that
// needs the write permission, so directories keep it.
TEST_F(PosixFileTest, ReadOnlyAttributeLeavesDirectoriesWritable) {
  std::filesystem::create_directory(temp_.path() / "dir");
  set_attributes(temp_.internal("dir"), 0x10 | ATTRIBUTE_READ_ONLY);
  file_status status;
  ASSERT_EQ(stat_path(temp_.internal("dir"), status), 0);
  EXPECT_NE(status.mode & MODE_WRITABLE, 0);
}

TEST_F(PosixFileTest, AttributesNeverChangeALinkTarget) {
  namespace fs = std::filesystem;
  write_file(temp_.path() / "file", "");
  fs::create_symlink(temp_.path() / "file", temp_.path() / "link");
  const auto before = fs::status(temp_.path() / "file").permissions();
  set_attributes(temp_.internal("link"), ATTRIBUTE_READ_ONLY);
  EXPECT_EQ(fs::status(temp_.path() / "file").permissions(), before);
}

}  // namespace
}  // namespace vorn
