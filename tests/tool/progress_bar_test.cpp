#include "tool/progress_bar.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace vorn {
namespace {

struct line_case {
  std::uint64_t done;
  std::uint64_t total;
  const char* expected;
};

constexpr std::uint64_t MIB = 1024 * 1024;

const line_case LINE_CASES[] = {
    {0, 10 * MIB, "[..............................]   0%  0.0 of 10.0 MiB"},
    {MIB, 10 * MIB, "[###...........................]  10%  1.0 of 10.0 MiB"},
    {5 * MIB, 10 * MIB, "[###############...............]  50%  5.0 of 10.0 MiB"},
    {10 * MIB - 1, 10 * MIB, "[#############################.]  99%  10.0 of 10.0 MiB"},
    {10 * MIB, 10 * MIB, "[##############################] 100%  10.0 of 10.0 MiB"},
    // Nothing to write is all written; a source that grew never passes the end.
    {0, 0, "[##############################] 100%  0.0 of 0.0 MiB"},
    {12 * MIB, 10 * MIB, "[##############################] 100%  12.0 of 10.0 MiB"},
};

TEST(ProgressLine, ShowsTheShareDone) {
  for (const line_case& test : LINE_CASES) {
    EXPECT_EQ(progress_line(test.done, test.total), test.expected) << test.done << " of " << test.total;
  }
}

// What the bar wrote to a stream.
class ProgressBarTest : public ::testing::Test {
 protected:
  std::string written() {
    std::fflush(stream_.get());
    std::rewind(stream_.get());
    std::string text;
    for (int c = std::fgetc(stream_.get()); c != EOF; c = std::fgetc(stream_.get())) {
      text += static_cast<char>(c);
    }
    return text;
  }

  std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream_{std::tmpfile(), std::fclose};
};

TEST_F(ProgressBarTest, RedrawsOnlyWhenTheLineChanges) {
  {
    progress_bar bar(stream_.get());
    bar.update(0, 100 * MIB);
    bar.update(1, 100 * MIB);  // the same text
    bar.update(100 * MIB, 100 * MIB);
  }
  EXPECT_EQ(written(),
            "\r[..............................]   0%  0.0 of 100.0 MiB"
            "\r[##############################] 100%  100.0 of 100.0 MiB\n");
}

TEST_F(ProgressBarTest, ThatNeverDrewLeavesNothing) {
  { progress_bar bar(stream_.get()); }
  EXPECT_EQ(written(), "");
}

TEST_F(ProgressBarTest, EndsItsLineOnce) {
  progress_bar bar(stream_.get());
  bar.update(0, 0);
  bar.finish();
  bar.finish();
  EXPECT_EQ(written(), "\r[##############################] 100%  0.0 of 0.0 MiB\n");
}

}  // namespace
}  // namespace vorn
