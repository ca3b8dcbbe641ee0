/*
 * Exercises the file layer on real files, using the standard library as a second witness:
 * contents, existence and some times are set up or checked without the layer under test. The base
 * fixture gives each test a temporary directory and two spellings of a name in it, one for the
 * layer and one for std::filesystem. Parameterised suites derive from that fixture and run one
 * body over a list of failed opens, times, growth counts or attribute words. Output handles ask to
 * deny sharing, so tests close them before reading the contents back by path.
 */
#include "platform/file.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <ostream>
#include <string>

#include "platform/testing/host.hpp"
#include "tests/support/temp_dir.hpp"

namespace vorn {
namespace {

using vorn::testing::read_file;
using vorn::testing::write_file;

// The two ways the system opens files, and an exclusive create.
constexpr int ARCHIVE_FLAGS = OPEN_BINARY | OPEN_RANDOM | OPEN_READ_ONLY;
constexpr int OUTPUT_FLAGS = OPEN_BINARY | OPEN_READ_WRITE | OPEN_CREATE | OPEN_TRUNCATE;
// OPEN_EXCLUSIVE stands where OUTPUT_FLAGS has OPEN_TRUNCATE: an existing file makes the open fail
// with EEXIST instead of being emptied.
constexpr int EXCLUSIVE_FLAGS = OPEN_BINARY | OPEN_READ_WRITE | OPEN_CREATE | OPEN_EXCLUSIVE;

class FileTest : public ::testing::Test {
 protected:
  // Spelling for the calls under test, with backslashes between components; native() names the
  // same entry for the standard library.
  std::string internal(const std::string& name) const { return temp_.internal(name); }
  std::filesystem::path native(const std::string& name) const { return temp_.path() / name; }

  // Opens `name` as extraction does.
  bool open_output(file_handle& file, const std::string& name) {
    return file.open(internal(name), OUTPUT_FLAGS, SHARE_DENY_READ_WRITE, PERMISSION_READ_WRITE);
  }

  // A failed query is reported with the name but does not end the test, because a fatal gtest
  // assertion needs a function that returns void.
  file_status status_of(const std::string& name) {
    file_status status;
    EXPECT_EQ(stat_path(internal(name), status), 0) << name;
    return status;
  }

  // True when this process may write a file that has no write permission
  // (root on POSIX, and under Wine run as root).
  bool read_only_is_ignored() {
    // Finds out by trying instead of asking for the user: the probe loses all three write bits and
    // is then opened for writing.
    const auto probe = native("read-only-probe");
    write_file(probe, "");
    std::filesystem::permissions(probe, std::filesystem::perms::owner_write |
                                            std::filesystem::perms::group_write |
                                            std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    // Append mode opens without truncating, and the temporary stream is closed again at the end of
    // this statement, before the probe is removed.
    const bool writable = std::ofstream(probe, std::ios::binary | std::ios::app).is_open();
    // Write permission has to come back first, as Windows can refuse to delete a read-only file.
    std::filesystem::permissions(probe, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    std::filesystem::remove(probe);
    return writable;
  }

  vorn::testing::temp_dir temp_;
};

// One open that must fail, with the errno it must leave.
struct failed_open_case {
  const char* name;  // inside the temporary directory, which holds "file" and "dir"
  int open_flags;
  int error;
};

// gtest describes a parameter through this operator. Long names are cut to their length, so the
// 300-character case prints as "300-byte name".
std::ostream& operator<<(std::ostream& out, const failed_open_case& c) {
  const std::string name = c.name;
  if (name.size() > 40) {
    out << name.size() << "-byte name";
  } else {
    out << name;
  }
  // The switch back to decimal keeps the errno from being printed in hexadecimal like the flags.
  return out << " flags " << std::hex << c.open_flags << std::dec << " errno " << c.error;
}

// Longer than any file system's name: Windows reports it as not found.
const char* overlong_name() {
  // Static storage keeps the pointer valid: the case only stores a const char*, and the tests run
  // long after the case list is built.
  static const std::string name(300, 'n');
  return name.c_str();
}

class FailedOpen : public FileTest, public ::testing::WithParamInterface<failed_open_case> {};

// The error number is what the callers map to a result code, and the handle
// must be closed even when it held another file before.
TEST_P(FailedOpen, LeavesTheHandleClosedWithTheErrorNumber) {
  write_file(native("file"), "data");
  std::filesystem::create_directory(native("dir"));
  file_handle file;
  // The handle first holds a good file, so the checks below show that a failed open drops the old
  // descriptor too and does not fall back to it.
  ASSERT_TRUE(file.open(internal("file"), ARCHIVE_FLAGS, SHARE_DENY_WRITE, PERMISSION_READ_WRITE));
  // Cleared so that a value left by the setup cannot pass for the one the failed open must set.
  errno = 0;
  EXPECT_FALSE(file.open(internal(GetParam().name), GetParam().open_flags, SHARE_DENY_WRITE,
                         PERMISSION_READ_WRITE));
  EXPECT_EQ(errno, GetParam().error);
  EXPECT_FALSE(file.is_open());
  EXPECT_EQ(file.descriptor(), -1);
}

// Several of these differ from what POSIX open() reports by itself: ENOTDIR for a path through a
// file, ENAMETOOLONG for the long name, and success for a directory opened read-only. The expected
// values are therefore the same on both platforms only if the layer translates them. With the
// exclusive flags an existing directory gives EEXIST, not EACCES.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailedOpen,
    ::testing::Values(failed_open_case{"missing", ARCHIVE_FLAGS, ENOENT},
                      failed_open_case{R"(missing\x)", ARCHIVE_FLAGS, ENOENT},
                      failed_open_case{R"(missing\x)", OUTPUT_FLAGS, ENOENT},
                      // A file where a directory should be is "path not found".
                      failed_open_case{R"(file\x)", ARCHIVE_FLAGS, ENOENT},
                      failed_open_case{R"(file\x)", OUTPUT_FLAGS, ENOENT},
                      // A directory is never opened as a file.
                      failed_open_case{"dir", OUTPUT_FLAGS, EACCES},
                      failed_open_case{"dir", ARCHIVE_FLAGS, EACCES},
                      failed_open_case{overlong_name(), ARCHIVE_FLAGS, ENOENT},
                      failed_open_case{overlong_name(), OUTPUT_FLAGS, ENOENT},
                      failed_open_case{"file", EXCLUSIVE_FLAGS, EEXIST},
                      failed_open_case{"dir", EXCLUSIVE_FLAGS, EEXIST}));

// Only the failure and the closed handle are required here; the errno of an empty path is left
// open.
TEST_F(FileTest, EmptyPathFailsToOpen) {
  file_handle file;
  EXPECT_FALSE(file.open("", ARCHIVE_FLAGS, SHARE_DENY_WRITE, PERMISSION_READ_WRITE));
  EXPECT_FALSE(file.is_open());
}

TEST_F(FileTest, OutputOpenCreatesOrTruncates) {
  file_handle file;
  ASSERT_TRUE(open_output(file, "out"));
  EXPECT_EQ(file.write("abc", 3), 3);
  file.close();
  EXPECT_EQ(read_file(native("out")), "abc");
  // Nothing is written after this second open, so the empty contents below can only come from the
  // truncation.
  ASSERT_TRUE(open_output(file, "out"));
  file.close();
  EXPECT_EQ(read_file(native("out")), "");
}

TEST_F(FileTest, ExclusiveOpenCreatesAMissingFile) {
  file_handle file;
  ASSERT_TRUE(file.open(internal("new"), EXCLUSIVE_FLAGS, SHARE_DENY_READ_WRITE,
                        PERMISSION_READ_WRITE));
  EXPECT_EQ(file.write("x", 1), 1);
  file.close();
  EXPECT_EQ(read_file(native("new")), "x");
}

// No close comes between the two opens. Reading '2' shows that the handle now stands at the start
// of the second file.
TEST_F(FileTest, OpenReplacesTheFileAHandleHeld) {
  write_file(native("first"), "1");
  write_file(native("second"), "2");
  file_handle file;
  ASSERT_TRUE(file.open(internal("first"), ARCHIVE_FLAGS, SHARE_DENY_WRITE, PERMISSION_READ_WRITE));
  ASSERT_TRUE(file.open(internal("second"), ARCHIVE_FLAGS, SHARE_DENY_WRITE, PERMISSION_READ_WRITE));
  char byte = 0;
  EXPECT_EQ(file.read(&byte, 1), 1);
  EXPECT_EQ(byte, '2');
}

// A second close must not close a descriptor that the system has since
// handed to another file.
TEST_F(FileTest, SecondCloseLeavesAReusedDescriptorAlone) {
  write_file(native("a"), "a");
  write_file(native("b"), "b");
  file_handle first;
  ASSERT_TRUE(first.open(internal("a"), ARCHIVE_FLAGS, SHARE_DENY_WRITE, PERMISSION_READ_WRITE));
  first.close();
  EXPECT_FALSE(first.is_open());
  // Opened straight after the close, this handle is likely to get the number just freed, since
  // POSIX hands out the lowest unused descriptor. That makes a stale number in the first handle
  // harmful.
  file_handle second;
  ASSERT_TRUE(second.open(internal("b"), ARCHIVE_FLAGS, SHARE_DENY_WRITE, PERMISSION_READ_WRITE));
  first.close();
  char byte = 0;
  EXPECT_EQ(second.read(&byte, 1), 1);
  EXPECT_EQ(byte, 'b');
}

TEST_F(FileTest, MovedHandleOwnsTheDescriptorAlone) {
  write_file(native("a"), "a");
  file_handle original;
  ASSERT_TRUE(original.open(internal("a"), ARCHIVE_FLAGS, SHARE_DENY_WRITE, PERMISSION_READ_WRITE));
  // Noted before the move, because the same number must pass through move construction and move
  // assignment; the file is not opened again.
  const int descriptor = original.descriptor();
  file_handle moved(std::move(original));
  EXPECT_FALSE(original.is_open());  // NOLINT(bugprone-use-after-move): the moved-from state is the point
  EXPECT_EQ(moved.descriptor(), descriptor);
  file_handle assigned;
  assigned = std::move(moved);
  EXPECT_EQ(assigned.descriptor(), descriptor);
  char byte = 0;
  // The read proves that the descriptor is still open after both moves, not just that its number
  // was copied.
  EXPECT_EQ(assigned.read(&byte, 1), 1);
}

TEST_F(FileTest, ReadsWritesAndSeeksWithSixtyFourBitPositions) {
  file_handle file;
  ASSERT_TRUE(open_output(file, "data"));
  EXPECT_EQ(file.write("hello world", 11), 11);
  EXPECT_EQ(file.seek(0, SEEK_FROM_START), 0);
  char buffer[16] = {};
  EXPECT_EQ(file.read(buffer, 5), 5);
  EXPECT_EQ(std::string(buffer, 5), "hello");
  // The position is 5 after reading "hello", so one step forward gives 6. Five back from the end
  // of the 11 bytes gives 6 as well, the start of "world".
  EXPECT_EQ(file.seek(1, SEEK_FROM_CURRENT), 6);
  EXPECT_EQ(file.seek(-5, SEEK_FROM_END), 6);
  // A short count at the end of the file is no error: 16 bytes are asked for and 5 arrive. The
  // next read returns 0, which marks the end and differs from the -1 of a failure.
  EXPECT_EQ(file.read(buffer, 16), 5);
  EXPECT_EQ(std::string(buffer, 5), "world");
  EXPECT_EQ(file.read(buffer, 16), 0);
  constexpr std::int64_t far = std::int64_t{5} << 30;
  // 5 GiB is past the end of the file and does not fit in 32 bits. Seeking there is allowed, and
  // the position must come back whole.
  EXPECT_EQ(file.seek(far, SEEK_FROM_START), far);
  EXPECT_EQ(file.seek(0, SEEK_FROM_CURRENT), far);
  EXPECT_EQ(file.seek(-1, SEEK_FROM_START), -1);
  // 3 is not an accepted origin. Linux gives that number a meaning of its own for lseek, so it has
  // to be refused, not passed on.
  EXPECT_EQ(file.seek(0, 3), -1);
}

// A handle that was never opened reports failure from each of these calls instead of failing an
// assertion or crashing. Growth by zero is the exception, tested further down.
TEST_F(FileTest, ClosedHandleFailsEveryCall) {
  file_handle file;
  char byte = 0;
  file_status status;
  EXPECT_EQ(file.read(&byte, 1), -1);
  EXPECT_EQ(file.write(&byte, 1), -1);
  EXPECT_EQ(file.seek(0, SEEK_FROM_START), -1);
  EXPECT_EQ(file.stat(status), -1);
  EXPECT_FALSE(file.can_extend(1));
}

TEST_F(FileTest, StatReportsSizeModeAndTime) {
  file_handle file;
  ASSERT_TRUE(open_output(file, "data"));
  ASSERT_EQ(file.write("12345", 5), 5);
  file_status status;
  ASSERT_EQ(file.stat(status), 0);
  EXPECT_EQ(status.size, 5);
  // The mask leaves out other mode bits, such as the permissions of group and others, which may
  // differ between systems. The directory bit is in it so that it must be clear.
  EXPECT_EQ(status.mode & (MODE_DIRECTORY | MODE_REGULAR | MODE_WRITABLE),
            MODE_REGULAR | MODE_WRITABLE);
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  // Two minutes of slack allow for a file system clock that differs a little from the system
  // clock.
  EXPECT_NEAR(static_cast<double>(status.mtime), static_cast<double>(now), 120.0);
}

TEST_F(FileTest, SetSizeCutsOrExtendsAndLeavesThePositionThere) {
  file_handle file;
  ASSERT_TRUE(open_output(file, "data"));
  ASSERT_EQ(file.write("0123456789", 10), 10);
  EXPECT_TRUE(file.set_size(4));
  // The write left the position at 10, so 4 shows that set_size moved it to the new end.
  EXPECT_EQ(file.seek(0, SEEK_FROM_CURRENT), 4);
  // Beyond 4 GiB: sizes are 64-bit. The file stays sparse where it can.
  constexpr std::int64_t big = (std::int64_t{1} << 32) + 3;
  // The size is 4294967299, whose low 32 bits are 3: a size cut to 32 bits anywhere on the way
  // would show up as 3.
  EXPECT_TRUE(file.set_size(big));
  EXPECT_EQ(file.seek(0, SEEK_FROM_CURRENT), big);
  file_status status;
  ASSERT_EQ(file.stat(status), 0);
  EXPECT_EQ(status.size, big);
  EXPECT_EQ(status_of("data").size, big);
  // Cut back before the contents are read, so that read_file loads four bytes and not more than 4
  // GiB.
  EXPECT_TRUE(file.set_size(4));
  file.close();
  EXPECT_EQ(read_file(native("data")), "0123");
}

TEST_F(FileTest, StatPathTellsDirectoriesFromFiles) {
  std::filesystem::create_directory(native("dir"));
  write_file(native("file"), "abc");
  EXPECT_NE(status_of("dir").mode & MODE_DIRECTORY, 0);
  const file_status file = status_of("file");
  EXPECT_EQ(file.mode & MODE_DIRECTORY, 0);
  EXPECT_NE(file.mode & MODE_REGULAR, 0);
  EXPECT_EQ(file.size, 3);
  file_status status;
  // A missing name, a missing parent and an empty path all give the same -1.
  EXPECT_EQ(stat_path(internal("missing"), status), -1);
  EXPECT_EQ(stat_path(internal(R"(missing\deeper)"), status), -1);
  EXPECT_EQ(stat_path("", status), -1);
}

TEST_F(FileTest, MakeDirectoryCreatesOneLevelOnly) {
  EXPECT_FALSE(make_directory(internal(R"(missing\child)")));
  EXPECT_FALSE(std::filesystem::exists(native("missing")));
  EXPECT_TRUE(make_directory(internal("level")));
  EXPECT_TRUE(std::filesystem::is_directory(native("level")));
  // An existing directory counts as a failure, so a caller content with one already there has to
  // check for it separately.
  EXPECT_FALSE(make_directory(internal("level")));
  write_file(native("file"), "");
  EXPECT_FALSE(make_directory(internal("file")));
}

// False covers both a file already gone and a directory, which stays even when it is empty.
TEST_F(FileTest, RemoveFileRemovesFilesOnly) {
  write_file(native("file"), "x");
  std::filesystem::create_directory(native("dir"));
  EXPECT_TRUE(remove_file(internal("file")));
  EXPECT_FALSE(std::filesystem::exists(native("file")));
  EXPECT_FALSE(remove_file(internal("file")));
  EXPECT_FALSE(remove_file(internal("dir")));
  EXPECT_TRUE(std::filesystem::is_directory(native("dir")));
}

// --- times -----------------------------------------------------------------

std::int64_t seconds_since_1970(std::filesystem::file_time_type time) {
  // The epoch of file_clock depends on the library, so the time is first moved to the system
  // clock, which counts from 1970 in UTC.
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::file_clock::to_sys(time).time_since_epoch())
      .count();
}

// The parameter is the modification time itself, in seconds since 1970.
class SetTimes : public FileTest, public ::testing::WithParamInterface<std::int32_t> {};

// Seconds are taken as UTC and may be negative (before 1970).
TEST_P(SetTimes, WriteTimeIsTheGivenSecond) {
  if (GetParam() < 0 && vorn::testing::running_under_wine()) {
    GTEST_SKIP() << "Wine sets no file time before 1970";
  }
  file_handle file;
  ASSERT_TRUE(open_output(file, "data"));
  file.set_times(GetParam(), nullptr, nullptr);
  file.close();
  // The time is read through the layer and through the standard library, so an equal offset in
  // both set_times and stat_path cannot cancel out unseen.
  EXPECT_EQ(status_of("data").mtime, GetParam());
  EXPECT_EQ(seconds_since_1970(std::filesystem::last_write_time(native("data"))), GetParam());
}

// Zero must work as a time and not mean "absent", and -1 must not be taken for an error value. The
// largest value is 2038-01-19T03:14:07Z.
INSTANTIATE_TEST_SUITE_P(Seconds, SetTimes,
                         ::testing::Values(0,            // 1970-01-01T00:00:00Z
                                           -1,           // 1969-12-31T23:59:59Z
                                           1000000000,   // 2001-09-09T01:46:40Z
                                           -86400 * 365, // 1969-01-01T00:00:00Z
                                           std::numeric_limits<std::int32_t>::max()));

TEST_F(FileTest, SetTimesLeavesAbsentTimesAlone) {
  file_handle file;
  ASSERT_TRUE(open_output(file, "data"));
  const std::int32_t access = 1200000000;
  file.set_times(1100000000, nullptr, &access);
  const file_status before = status_of("data");
  EXPECT_EQ(before.atime, access);
  // Absence is told by the null pointer. The modification time goes to 0, while the access time
  // set by the first call must survive.
  file.set_times(0, nullptr, nullptr);
  file.close();
  const file_status after = status_of("data");
  EXPECT_EQ(after.mtime, 0);
  EXPECT_EQ(after.atime, access);
  // Wine keeps no creation time: it reports the modification time.
  if (!vorn::testing::running_under_wine()) {
    EXPECT_EQ(after.ctime, before.ctime);
  }
}

// --- can_extend --------------------------------------------------------------

TEST_F(FileTest, CanExtendByZeroTouchesNothing) {
  file_handle file;
  ASSERT_TRUE(open_output(file, "data"));
  ASSERT_EQ(file.write("abcdef", 6), 6);
  // Position 2 is neither the start nor the end, so any move would be noticed; growth by a nonzero
  // count leaves the position at the end.
  ASSERT_EQ(file.seek(2, SEEK_FROM_START), 2);
  EXPECT_TRUE(file.can_extend(0));
  EXPECT_EQ(file.seek(0, SEEK_FROM_CURRENT), 2);
  // Not even a status query is made: a closed handle would fail one.
  file_handle closed;
  EXPECT_TRUE(closed.can_extend(0));
}

// A file's starting contents and the number of bytes it is asked to have room for.
struct extend_case {
  std::string initial;
  std::uint64_t count;
};

std::ostream& operator<<(std::ostream& out, const extend_case& c) {
  return out << c.initial.size() << " bytes + " << c.count;
}

class CanExtend : public FileTest, public ::testing::WithParamInterface<extend_case> {};

TEST_P(CanExtend, WithRoomLeavesTheFileAsItWasPositionedAtItsEnd) {
  file_handle file;
  ASSERT_TRUE(open_output(file, "data"));
  const std::string& initial = GetParam().initial;
  ASSERT_EQ(file.write(initial.data(), static_cast<int>(initial.size())),
            static_cast<int>(initial.size()));
  // Rewound so that the end position checked below must come from can_extend and not from the
  // write above. With "0123456789" and a count of 1048576, both the position and the size must be
  // 10 afterwards.
  ASSERT_EQ(file.seek(0, SEEK_FROM_START), 0);
  EXPECT_TRUE(file.can_extend(GetParam().count));
  const auto size = static_cast<std::int64_t>(initial.size());
  EXPECT_EQ(file.seek(0, SEEK_FROM_CURRENT), size);
  file_status status;
  ASSERT_EQ(file.stat(status), 0);
  EXPECT_EQ(status.size, size);
  file.close();
  EXPECT_EQ(read_file(native("data")), initial);
}

INSTANTIATE_TEST_SUITE_P(Cases, CanExtend,
                         ::testing::Values(extend_case{"", 1}, extend_case{"", 100000},
                                           extend_case{"0123456789", 1},
                                           extend_case{"0123456789", 1 << 20}));

// Counts no file can grow by: past the largest position, or wrapping round
// to -1, the value a failed seek returns.
TEST_F(FileTest, CanExtendRefusesCountsBeyondAnyFile) {
  file_handle file;
  ASSERT_TRUE(open_output(file, "data"));
  ASSERT_EQ(file.write("x", 1), 1);
  constexpr std::uint64_t largest = std::numeric_limits<std::int64_t>::max();
  // The file holds 1 byte. 1 + 2^62 still fits a signed 64-bit position, so an overflow check
  // alone does not catch it. Adding the largest position goes one past the top, and adding 2^64 -
  // 1 wraps to 0.
  for (const std::uint64_t count :
       {std::uint64_t{1} << 62, largest, largest + 1, std::numeric_limits<std::uint64_t>::max()}) {
    SCOPED_TRACE(count);
    EXPECT_FALSE(file.can_extend(count));
    file_status status;
    ASSERT_EQ(file.stat(status), 0);
    EXPECT_EQ(status.size, 1);
  }
  file.close();
  EXPECT_EQ(read_file(native("data")), "x");
}

// Room on the volume is not enough: the handle itself must be allowed to write, and the refusal
// must leave the contents alone.
TEST_F(FileTest, CanExtendFailsOnAFileOpenForReading) {
  write_file(native("data"), "abc");
  file_handle file;
  ASSERT_TRUE(file.open(internal("data"), ARCHIVE_FLAGS, SHARE_DENY_WRITE, PERMISSION_READ_WRITE));
  EXPECT_FALSE(file.can_extend(10));
  file.close();
  EXPECT_EQ(read_file(native("data")), "abc");
}

// --- attributes ----------------------------------------------------------------

TEST_F(FileTest, FileCreatedWithoutWritePermissionIsReadOnly) {
  file_handle file;
  ASSERT_TRUE(file.open(internal("data"), OUTPUT_FLAGS, SHARE_DENY_READ_WRITE, PERMISSION_READ));
  // The new descriptor itself may still write.
  EXPECT_EQ(file.write("x", 1), 1);
  file.close();
  const file_status status = status_of("data");
  EXPECT_NE(status.mode & MODE_REGULAR, 0);
  EXPECT_EQ(status.mode & MODE_WRITABLE, 0);
}

TEST_F(FileTest, ReadOnlyFileRefusesAWritingOpen) {
  if (read_only_is_ignored()) GTEST_SKIP() << "this process may write read-only files";
  write_file(native("data"), "keep");
  set_attributes(internal("data"), ATTRIBUTE_READ_ONLY);
  file_handle file;
  errno = 0;
  EXPECT_FALSE(open_output(file, "data"));
  EXPECT_EQ(errno, EACCES);
  // The flags include truncation, so the surviving contents show that the open was refused before
  // it could empty the file.
  EXPECT_EQ(read_file(native("data")), "keep");
}

struct attribute_case {
  std::uint32_t attributes;
  // The expected result: true when the lowest bit of the word is set.
  bool read_only;
};

std::ostream& operator<<(std::ostream& out, const attribute_case& c) {
  return out << "attributes " << std::hex << c.attributes;
}

class SetAttributes : public FileTest, public ::testing::WithParamInterface<attribute_case> {};

// Whatever the file was before, the read-only bit of the word decides.
TEST_P(SetAttributes, ReadOnlyBitDecidesWhetherTheFileIsWritable) {
  // Starting once writable and once read-only covers setting, clearing and keeping the state.
  for (const std::uint32_t before : {0x20u, ATTRIBUTE_READ_ONLY}) {
    SCOPED_TRACE(before);
    write_file(native("data"), "");
    set_attributes(internal("data"), before);
    set_attributes(internal("data"), GetParam().attributes);
    EXPECT_EQ((status_of("data").mode & MODE_WRITABLE) == 0, GetParam().read_only);
    // Makes the file writable again, or write_file could not rewrite it in the next round.
    set_attributes(internal("data"), 0x20);
  }
}

// 0x21 and 0x27 carry further bits beside the read-only one, and 0x20 carries another bit without
// it; those must not change the outcome.
INSTANTIATE_TEST_SUITE_P(Words, SetAttributes,
                         ::testing::Values(attribute_case{0x00, false},
                                           attribute_case{0x01, true},
                                           attribute_case{0x20, false},
                                           attribute_case{0x21, true},
                                           attribute_case{0x27, true}));

}  // namespace
}  // namespace vorn
