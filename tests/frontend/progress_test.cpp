/*
 * Checks the console line that the two progress printers keep rewriting: it begins with a carriage
 * return and ends without a newline, so the next call overwrites it.
 */
#include "frontend/progress.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "codec/codec.hpp"

namespace vorn {
namespace {

struct progress_case {
  progress_fn printer;
  unsigned permille;
  const char* name;
  const char* line;
};

void PrintTo(const progress_case& c, std::ostream* out) {
  *out << (c.printer == test_progress ? "test " : "unpack ") << c.permille;
}

class ProgressLine : public ::testing::TestWithParam<progress_case> {};

TEST_P(ProgressLine, OverwritesOneConsoleLine) {
  // The case holds a const name; the copy gives the printer a writable buffer.
  std::string name = GetParam().name;
  ::testing::internal::CaptureStdout();
  GetParam().printer(GetParam().permille, name.data());
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), GetParam().line);
}

// Permille are cut to percent, so 999 shows 99 and 100 appears only at 1000. Padded names fill 15
// columns; a longer one is printed whole and pushes the percentage to the right.
INSTANTIATE_TEST_SUITE_P(
    Lines, ProgressLine,
    ::testing::Values(
        progress_case{test_progress, 0, "a.txt", "\rTesting           a.txt    0 %"},
        progress_case{test_progress, 999, "a.txt", "\rTesting           a.txt   99 %"},
        progress_case{test_progress, 1000, "a.txt", "\rTesting           a.txt  100 %"},
        progress_case{test_progress, 500, "a-name-longer-than-15", "\rTesting a-name-longer-than-15   50 %"},
        // Unpacking pads nothing while running and right-aligns the name at the end.
        progress_case{unpack_progress, 0, "a.txt", "\rUnpacking a.txt  0 %"},
        progress_case{unpack_progress, 999, "a.txt", "\rUnpacking a.txt  99 %"},
        progress_case{unpack_progress, 1000, "a.txt", "\rUnpacking           a.txt  CRC pass"}));

}  // namespace
}  // namespace vorn
