/*
 * Tests the progress line in two layers: the pure function that composes its text for a given
 * width, and the bar that draws this text to a stream. The fixture gives the bar a temporary file,
 * a clock and a width that tests change between updates, so nothing waits or needs a terminal. The
 * expected output spells out the carriage returns and blanks by which a line is overwritten or
 * erased.
 */
#include "tool/progress_bar.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace vorn {
namespace {

constexpr std::uint64_t MIB = 1024 * 1024;
// 64 bits matter here: 4 * GIB is 2^32, one more than a 32-bit number holds.
constexpr std::uint64_t GIB = 1024 * MIB;

struct text_case {
  std::uint64_t done;
  std::uint64_t total;
  double elapsed;
  const char* name;
  unsigned columns;
  const char* expected;
};

// The rate is the amount done over the time elapsed, and the time left follows from it: 1 GiB in
// 1024 s is 1.0 MiB/s, so the other 3 GiB need 3072 s, or 51:12. Shares round down and times up:
// 500 of 900 is 55%, and the 400 B left at 500 B/s take 0:01.
const text_case TEXT_CASES[] = {
    // No rate nor time left in the first second.
    {0, 10 * MIB, 0.0, "", 80, "[....................]    0%  0.0 of 10.0 MiB"},
    {5 * MIB, 10 * MIB, 0.5, "a.txt", 80, "[##########..........]   50%  5.0 of 10.0 MiB  a.txt"},
    {5 * MIB, 10 * MIB, 2.0, "a.txt", 80,
     "[##########..........]   50%  5.0 of 10.0 MiB  2.5 MiB/s  0:02 left  a.txt"},
    {3 * GIB, 4 * GIB, 3000.0, "", 100,
     "[###############.....]   75%  3.0 of 4.0 GiB  1.0 MiB/s  16:40 left"},
    {GIB, 4 * GIB, 1024.0, "", 100,
     "[#####...............]   25%  1.0 of 4.0 GiB  1.0 MiB/s  51:12 left"},
    {GIB, 4 * GIB, 4096.0, "", 100,
     "[#####...............]   25%  1.0 of 4.0 GiB  256.0 KiB/s  3:24:48 left"},
    {500, 900, 1.0, "", 80, "[###########.........]   55%  500 of 900 B  500 B/s  0:01 left"},
    // Nothing to do is all done; a source that grew never passes the end.
    {0, 0, 0.0, "", 80, "[####################]  100%  0 of 0 B"},
    {12 * MIB, 10 * MIB, 0.0, "", 80, "[####################]  100%  12.0 of 10.0 MiB"},
    // Too narrow for the name, then for the bar too; the last column stays free.
    {0, 10 * MIB, 0.0, "docs/big.iso", 40, "0%  0.0 of 10.0 MiB  docs/big.iso"},
    {0, 10 * MIB, 0.0, "docs/reports/2023/big.iso", 40, "0%  0.0 of 10.0 MiB  ...ts/2023/big.iso"},
    {0, 10 * MIB, 0.0, "docs/big.iso", 28, "0%  0.0 of 10.0 MiB"},
    {5 * MIB, 10 * MIB, 2.0, "x", 20, "50%  5.0 of 10.0 Mi"},
    // Wide characters take two columns each.
    {0, 10 * MIB, 0.0, "日本語/ファイル名.txt", 36, "0%  0.0 of 10.0 MiB  ...イル名.txt"},
    // A terminal that gives no width counts as 80 columns.
    {0, 10 * MIB, 0.0, "a", 0, "[....................]    0%  0.0 of 10.0 MiB  a"},
};

TEST(ProgressText, ShowsShareRateTimeLeftAndNameWithinTheWidth) {
  for (const text_case& test : TEXT_CASES) {
    const std::string text = progress_text(test.done, test.total, test.elapsed, test.name, test.columns);
    EXPECT_EQ(text, test.expected) << test.name << " in " << test.columns;
  }
}

// What the bar wrote to a stream, on a clock of the test's own.
class ProgressBarTest : public ::testing::Test {
 protected:
  // The flush and rewind are needed before a stream just written can be read. The character is
  // kept as an int so that EOF stays distinct from a byte 0xFF.
  std::string written() {
    std::fflush(stream_.get());
    std::rewind(stream_.get());
    std::string text;
    for (int c = std::fgetc(stream_.get()); c != EOF; c = std::fgetc(stream_.get())) {
      text += static_cast<char>(c);
    }
    return text;
  }

  // Captures the fixture, not the value, so a later change to now_ reaches a bar that already
  // exists. width() does the same for columns_.
  progress_bar::clock clock() {
    return [this] { return now_; };
  }
  progress_bar::width width() {
    return [this] { return columns_; };
  }

  std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream_{std::tmpfile(), std::fclose};
  // Not zero, so that a bar taking the clock's reading for the time elapsed would show a rate at
  // once.
  double now_ = 100.0;
  unsigned columns_ = 80;
};

TEST_F(ProgressBarTest, RedrawsAtMostTenTimesASecondAndIsErasedAtTheEnd) {
  {
    progress_bar bar(stream_.get(), width(), clock());
    bar.update(0, 100 * MIB, "a");
    now_ += 0.05;
    // Only 0.05 s have passed, so this is dropped; the next call comes 0.1 s after the first
    // drawing and is shown.
    bar.update(50 * MIB, 100 * MIB, "a");  // too soon after the first
    now_ += 0.05;
    bar.update(50 * MIB, 100 * MIB, "b");
    now_ += 0.2;
    bar.update(50 * MIB, 100 * MIB, "b");  // the same text
  }
  // No rate appears because the bar is only 0.1 s old when this is drawn. Its destructor then
  // blanks exactly this many columns, which is why the block ends before the stream is read.
  const std::string last = "[##########..........]   50%  50.0 of 100.0 MiB  b";
  EXPECT_EQ(written(), "\r[....................]    0%  0.0 of 100.0 MiB  a"
                       "\r" + last + "\r" + std::string(last.size(), ' ') + "\r");
}

TEST_F(ProgressBarTest, BlanksWhatAShorterLineLeaves) {
  progress_bar bar(stream_.get(), width(), clock());
  bar.update(0, 100 * MIB, "long-name");
  now_ += 1.0;
  bar.update(0, 100 * MIB, "short");
  // "short" has four letters fewer than "long-name", so four blanks cover the rest. The bar is
  // still alive, hence no erasure.
  EXPECT_EQ(written(),
            "\r[....................]    0%  0.0 of 100.0 MiB  long-name"
            "\r[....................]    0%  0.0 of 100.0 MiB  short    ");
}

// A terminal made narrower gets lines, blanks included, that fit it now.
TEST_F(ProgressBarTest, FollowsTheTerminalsWidth) {
  {
    progress_bar bar(stream_.get(), width(), clock());
    bar.update(0, 100 * MIB, "docs/a-long-name.txt");
    // The width is asked for again at each update. Of 40 columns 39 are used, and the final
    // erasure blanks 39 too, although the first line was longer.
    columns_ = 40;
    now_ += 0.2;
    bar.update(0, 100 * MIB, "docs/a-long-name.txt");
  }
  const std::string narrow = "0%  0.0 of 100.0 MiB  ...-long-name.txt";  // 39 columns
  EXPECT_EQ(written(), "\r[....................]    0%  0.0 of 100.0 MiB  docs/a-long-name.txt"
                       "\r" + narrow + "\r" + std::string(39, ' ') + "\r");
}

TEST_F(ProgressBarTest, ShowsControlCharactersOfNamesAsQuestionMarks) {
  progress_bar bar(stream_.get(), width(), clock());
  bar.update(0, 0, "a\x1b[2Jb");
  EXPECT_EQ(written(), "\r[####################]  100%  0 of 0 B  a?[2Jb");
}

TEST_F(ProgressBarTest, ErasedForOtherTextAndDrawnAgainLater) {
  progress_bar bar(stream_.get(), width(), clock());
  bar.update(0, 0);
  // The function is given no bar and finds the one on show by itself. Erasing also forgets the
  // text shown, so the same text is drawn again below instead of being skipped as unchanged.
  erase_progress_line();
  erase_progress_line();  // nothing left to erase
  now_ += 0.2;
  bar.update(0, 0);
  EXPECT_EQ(written(),
            "\r[####################]  100%  0 of 0 B"
            "\r                                      \r"
            "\r[####################]  100%  0 of 0 B");
}

TEST_F(ProgressBarTest, ThatNeverDrewLeavesNothing) {
  { progress_bar bar(stream_.get(), width(), clock()); }
  erase_progress_line();
  EXPECT_EQ(written(), "");
}

}  // namespace
}  // namespace vorn
