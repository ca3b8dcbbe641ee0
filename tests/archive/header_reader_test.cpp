/*
 * Reads a patterned file through header_reader and compares what arrives with the same bytes held
 * in memory. Each case lists where to seek, how much to ask for and how much must come back, and
 * after each read the position must have moved by just the bytes delivered. The cases cross window
 * borders, go back, and run past the end of the file. A separate test covers refused seeks and the
 * big-endian helper, which throws where a plain read returns a short count.
 */
#include "archive/reading/header_reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "archive/result_code.hpp"
#include "tests/support/temp_dir.hpp"

namespace vorn {
namespace {

// The window is 16 KiB; the file a little over two windows.
constexpr std::int64_t WINDOW = 16384;
constexpr std::int64_t FILE_SIZE = 2 * WINDOW + 100;

std::string file_bytes() {
  std::string bytes(static_cast<std::size_t>(FILE_SIZE), '\0');
  // i * 7 alone repeats every 256 bytes, so windows would look alike. i / 251 adds 65 or 66 over
  // the length of a window, so bytes taken from the neighbouring one do not match.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  return bytes;
}

// delivered needs one element for each position, since the test uses the same index for both;
// count applies to each read of the case.
struct read_case {
  const char* name;
  std::vector<std::int64_t> positions;  // each read seeks here first (-1: reads on)
  std::size_t count;
  // Bytes each read delivers.
  std::vector<std::size_t> delivered;
};

void PrintTo(const read_case& c, std::ostream* out) { *out << c.name; }

class HeaderReader : public ::testing::TestWithParam<read_case> {};

TEST_P(HeaderReader, ReadsWhatTheFileHoldsAtEveryPosition) {
  const testing::temp_dir dir;
  const std::string bytes = file_bytes();
  testing::write_file(dir.path() / "file", bytes);
  file_handle file;
  ASSERT_TRUE(file.open(dir.internal("file"), OPEN_BINARY | OPEN_READ_ONLY, SHARE_DENY_WRITE,
                        PERMISSION_READ_WRITE));
  header_reader reader(file);
  const read_case& c = GetParam();
  for (std::size_t i = 0; i < c.positions.size(); ++i) {
    SCOPED_TRACE("read " + std::to_string(i));
    if (c.positions[i] >= 0) {
      ASSERT_TRUE(reader.seek(c.positions[i]));
    }
    const std::int64_t start = reader.position();
    std::string got(c.count, '\0');
    ASSERT_EQ(reader.read(got.data(), c.count), c.delivered[i]);
    got.resize(c.delivered[i]);
    // substr throws for a start beyond the string's size but gives an empty string at exactly that
    // size. A read from FILE_SIZE + 1000 is therefore compared from 32868.
    EXPECT_EQ(got, bytes.substr(static_cast<std::size_t>(std::min(start, FILE_SIZE)),
                                c.delivered[i]));
    EXPECT_EQ(reader.position(), start + static_cast<std::int64_t>(c.delivered[i]));
  }
}

// "AcrossTheWindowsEnd" starts at 16381 and takes three bytes before 16384 and five after;
// "ShortAtTheFilesEnd" gets the last three bytes, then none.
INSTANTIATE_TEST_SUITE_P(
    Windows, HeaderReader,
    ::testing::Values(
        read_case{"FromTheStart", {0, -1, -1}, 10, {10, 10, 10}},
        read_case{"AcrossTheWindowsEnd", {WINDOW - 3}, 8, {8}},
        read_case{"EndingAtTheWindowsEnd", {WINDOW - 8, -1}, 8, {8, 8}},
        read_case{"BackIntoAnEarlierWindow", {WINDOW + 10, 5}, 4, {4, 4}},
        read_case{"LargerThanTheWindow", {3}, static_cast<std::size_t>(WINDOW + 1),
                  {static_cast<std::size_t>(WINDOW + 1)}},
        read_case{"ShortAtTheFilesEnd", {FILE_SIZE - 3, -1}, 8, {3, 0}},
        read_case{"PastTheFilesEnd", {FILE_SIZE + 1000}, 4, {0}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(HeaderReaderPositions, NegativeIsRefusedAndShortReadsThrow) {
  const testing::temp_dir dir;
  testing::write_file(dir.path() / "file", "abc");
  file_handle file;
  ASSERT_TRUE(file.open(dir.internal("file"), OPEN_BINARY | OPEN_READ_ONLY, SHARE_DENY_WRITE,
                        PERMISSION_READ_WRITE));
  header_reader reader(file);
  ASSERT_TRUE(reader.seek(1));
  EXPECT_FALSE(reader.seek(-1));
  // The refused seek must leave the position where it was.
  EXPECT_EQ(reader.position(), 1);
  std::uint16_t word = 0;
  read_be16(reader, word);
  // 'b' is 0x62 and 'c' is 0x63, with the first byte the high one. That uses up the file, so the
  // next read has nothing left.
  EXPECT_EQ(word, 0x6263);
  EXPECT_THROW(read_be16(reader, word), vorn_error);
}

}  // namespace
}  // namespace vorn
