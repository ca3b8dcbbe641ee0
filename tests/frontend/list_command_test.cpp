// The list command and its formatters. The tests run with TZ=UTC (see
// tests/CMakeLists.txt), so local times are UTC times here.

#include "frontend/list_command.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <ostream>
#include <string>

#include "platform/text.hpp"
#include "tests/frontend/console_capture.hpp"
#include "tests/frontend/stored_archive.hpp"

namespace vorn {
namespace {

// Checks the text that cmd_list prints and the helpers that format its columns. Tables of cases
// drive the date, number and rate formatters; the ListCommand fixture then compares whole
// listings, so one space out of place fails a test. Records are added first, the data file is
// opened next and the command runs last, because the total line shows the modification time of
// that open file. The sizes listed come from the records, not from the data, so the tests can
// claim gigabytes for empty files.
struct date_case {
  std::int32_t time;
  const char* date;
  const char* date_and_time;
};

// GoogleTest finds this by argument-dependent lookup and names a failing case by its time. Without
// it the struct is printed as raw bytes, pointers included.
void PrintTo(const date_case& c, std::ostream* out) { *out << c.time; }

class FormatDate : public ::testing::TestWithParam<date_case> {};

// A time without a date becomes dashes of the same length, 10 characters or 19 with the time of
// day, so the columns after it stay aligned.
TEST_P(FormatDate, KeepsItsWidthForEveryTime) {
  EXPECT_EQ(format_date(GetParam().time, true), GetParam().date);
  EXPECT_EQ(format_date(GetParam().time, false), GetParam().date_and_time);
}

// 951782400 is 11016 whole days of 86400 seconds and falls on the leap day of 2000. 1234567890 is
// 14288 days and 84690 seconds, which gives 23:31:30. The largest 32-bit time is the last one that
// has a date.
INSTANTIATE_TEST_SUITE_P(
    Times, FormatDate,
    ::testing::Values(
        date_case{0, "1970/01/01", "1970/01/01 00:00:00"},
        date_case{951782400, "2000/02/29", "2000/02/29 00:00:00"},
        date_case{1234567890, "2009/02/13", "2009/02/13 23:31:30"},
        date_case{std::numeric_limits<std::int32_t>::max(), "2038/01/19", "2038/01/19 03:14:07"},
        // A stored count of 2^31 or more is negative: no platform date.
        date_case{-1, "----/--/--", "----/--/-- --:--:--"},
        date_case{std::numeric_limits<std::int32_t>::min(), "----/--/--", "----/--/-- --:--:--"}));

// The values step past the 32-bit limits: 2147483648 is 2^31, 8589934590 is twice the largest
// 32-bit size, and the last needs all 20 digits of a 64-bit number.
TEST(FormatU64, PlainDecimal) {
  EXPECT_EQ(format_u64(0), "0");
  EXPECT_EQ(format_u64(2147483648u), "2147483648");
  EXPECT_EQ(format_u64(8589934590u), "8589934590");
  EXPECT_EQ(format_u64(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
}

// Shared by both rate suites. The fields have 64 bits because totals can outgrow the 32-bit size
// of one entry.
struct rate_case {
  std::uint64_t compressed;
  std::uint64_t original;
  const char* shown;
};

void PrintTo(const rate_case& c, std::ostream* out) { *out << c.compressed << '/' << c.original; }

class FormatTotalRate : public ::testing::TestWithParam<rate_case> {};

// The total rate is cut, not rounded: 4538 of 10000 is 453.8 permille, cut to 453 and shown as
// 45.3, while the entry formatter below shows 45.4 for the same pair.
TEST_P(FormatTotalRate, CutsToWholePermille) {
  EXPECT_EQ(format_total_rate(GetParam().compressed, GetParam().original), GetParam().shown);
}

// An original size of 0 gives 100.0 whatever the compressed size, so nothing is divided by zero.
// In the last case the sizes themselves no longer fit 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Ratios, FormatTotalRate,
    ::testing::Values(rate_case{0, 0, " 100.0"}, rate_case{7, 0, " 100.0"},
                      rate_case{5, 5, " 100.0"}, rate_case{4538, 10000, "  45.3"},
                      rate_case{2, 3, "  66.6"}, rate_case{0, 10, "   0.0"},
                      rate_case{3000, 1000, " 300.0"},
                      rate_case{8589934590u, 8589934590u, " 100.0"}));

// The per-entry rate rounds as the C99 "%6.1f" rounds the double: to
// nearest, a tie of the exact binary value to even. The stub formats it
// itself, so that a C runtime that rounds ties its own way shows the same.
class FormatEntryRate : public ::testing::TestWithParam<rate_case> {};

TEST_P(FormatEntryRate, RoundsAsTheC99Formatter) {
  // The casts lose nothing, since the sizes in the table below all fit 32 bits.
  const auto compressed = static_cast<std::uint32_t>(GetParam().compressed);
  const auto original = static_cast<std::uint32_t>(GetParam().original);
  EXPECT_EQ(format_entry_rate(compressed, original), GetParam().shown);
}

// 49/400 is 12.25 and 51/400 is 12.75, both exact in binary, so they go to 12.2 and 12.8. The
// double nearest 0.05 lies just above it and gives 0.1; the one nearest 0.35 lies just below and
// gives 0.3. The last case is wider than six columns: the field grows and no digit is lost.
INSTANTIATE_TEST_SUITE_P(
    Ratios, FormatEntryRate,
    ::testing::Values(rate_case{0, 0, " 100.0"}, rate_case{5, 0, " 100.0"},
                      rate_case{4538, 10000, "  45.4"}, rate_case{2, 3, "  66.7"},
                      rate_case{0, 10, "   0.0"},
                      // Exact ties go to the even digit.
                      rate_case{49, 400, "  12.2"}, rate_case{51, 400, "  12.8"},
                      rate_case{1, 400, "   0.2"},
                      // Ties of the ratio that the double misses: it decides.
                      rate_case{1, 2000, "   0.1"}, rate_case{7, 2000, "   0.3"},
                      rate_case{2147483648u, 4294967295u, "  50.0"},
                      rate_case{4294967295u, 1, "429496729500.0"}));

// Takes snprintf as the reference for every pair in the range. The original size starts at 1 to
// keep the division defined, and the compressed size runs 10 past it to cover rates above 100.
TEST(FormatEntryRate, AgreesWithTheC99FormatterOnSmallSizes) {
  for (std::uint32_t original = 1; original <= 1000; ++original) {
    for (std::uint32_t compressed = 0; compressed <= original + 10; ++compressed) {
      char expected[32];
      std::snprintf(expected, sizeof expected, "%6.1f",
                    static_cast<double>(compressed) * 100.0 / static_cast<double>(original));
      ASSERT_EQ(format_entry_rate(compressed, original), expected)
          << compressed << '/' << original;
    }
  }
}

class ListCommand : public ::testing::Test {
 protected:
  std::string listed(bool verbose) {
    command_options options;
    options.verbose = verbose;
    ::testing::internal::CaptureStdout();
    // EXPECT rather than ASSERT: an ASSERT cannot be used in a function that returns a value, and
    // the capture must still be ended below.
    EXPECT_TRUE(cmd_list(archive.handle, options));
    return ::testing::internal::GetCapturedStdout();
  }

  // Two files and a directory: a big file, an empty one, d\e\ and a file in it.
  void add_mixed_entries() {
    // Each reference is filled in before the next entry is added, as adding one may move the
    // records.
    entry_record& big = archive.add_file("", "big", "");
    big.original_size = 4294967295u;
    big.compressed_size = 2147483648u;
    big.crc = 0x0000ABCDu;
    big.mtime = 1234567890;
    archive.add_file("", "empty", "", 0);
    archive.add_dir("d", "e", 951782400);
    entry_record& inner = archive.add_file("d\\e", "f.txt", "");
    inner.original_size = 10000;
    inner.compressed_size = 4538;
    inner.crc = 0xDEADBEEFu;
    inner.mtime = 951782400;
    // The original sizes add up to 4294977295, more than 32 bits hold, so the totals must be
    // summed in 64 bits. 1700000000 is the 2023/11/14 22:13:20 of the total line.
    archive.open(1700000000);
  }

  testing::stored_archive archive;
};

TEST_F(ListCommand, BriefLayout) {
  add_mixed_entries();
  const std::string inner = to_native("d\\e\\f.txt");
  const std::string dir = to_native("d\\e");
  // The directory shows dashes for its sizes and adds nothing to the sums, yet it counts among the
  // 4 files. Its closing backslash is expected as it stands, outside to_native.
  EXPECT_EQ(listed(false),
            "       compressed    original       date  filename\n"
            "============================================================================\n"
            "       2147483648  4294967295 2009/02/13  big\n"
            "                0           0 1970/01/01  empty\n"
            "             ---         ---  2000/02/29  " + dir + "\\\n"
            "             4538       10000 2000/02/29  " + inner + "\n"
            "============================================================================\n"
            "Total: 2147488186  4294977295 2023/11/14      4 files\n");
}

TEST_F(ListCommand, VerboseLayout) {
  add_mixed_entries();
  const std::string inner = to_native("d\\e\\f.txt");
  const std::string dir = to_native("d\\e");
  // The total rate shows the cut again: 2147488186 of 4294977295 is a little under 500 permille,
  // so it reads 49.9 where rounding would give 50.0.
  EXPECT_EQ(listed(true),
            "  filename\n"
            "      compressed    original    rate   crc-32  method       date     time\n"
            "============================================================================\n"
            "  big\n"
            "      2147483648  4294967295  50.0 % 0000ABCD   VOR 2009/02/13 23:31:30\n"
            "---------------------------------------------------------------------------\n"
            "  empty\n"
            "               0           0 100.0 % 00000000   VOR 1970/01/01 00:00:00\n"
            "---------------------------------------------------------------------------\n"
            "  " + dir + "\\\n"
            "            ---         ---    --- %   ---       ---  2000/02/29 00:00:00\n"
            "---------------------------------------------------------------------------\n"
            "  " + inner + "\n"
            "            4538       10000  45.4 % DEADBEEF   VOR 2000/02/29 00:00:00\n"
            "============================================================================\n"
            "Total    4 files\n"
            "      2147488186  4294977295  49.9 %                  2023/11/14 22:13:20\n");
}

TEST_F(ListCommand, OneEntryHasNoSeparatorAndEqualTotalsShow100) {
  // The CRC-32 in the listing is the one add_file computes from "abc"; 86400 seconds are one day,
  // hence 1970/01/02.
  entry_record& only = archive.add_file("", "a", "abc", 86400);
  only.method = METHOD_VOR;  // the method column reads VOR for every file
  archive.open(0);
  EXPECT_EQ(listed(true),
            "  filename\n"
            "      compressed    original    rate   crc-32  method       date     time\n"
            "============================================================================\n"
            "  a\n"
            "               3           3 100.0 % 352441C2   VOR 1970/01/02 00:00:00\n"
            "============================================================================\n"
            "Total    1 files\n"
            "               3           3 100.0 %                  1970/01/01 00:00:00\n");
}

TEST_F(ListCommand, NamesAndTimesThatCannotBeShownKeepTheLayout) {
  // The bell and the escape byte each become one question mark; printed raw, a terminal would act
  // on them. The time -2 has no date.
  archive.add_file("", "bell\a\x1b]0;x", "", -2);
  archive.open();
  // The status of the archive file cannot be taken once it is closed.
  archive.handle.file.close();
  EXPECT_EQ(listed(false),
            "       compressed    original       date  filename\n"
            "============================================================================\n"
            "                0           0 ----/--/--  bell??]0;x\n"
            "============================================================================\n"
            "Total:          0           0 ----/--/--      1 files\n");
}

TEST_F(ListCommand, EmptyArchiveIsReportedOnStandardErrorOnly) {
  // No entry is added and no file opened: the path serves only for the message, where its escape
  // byte is replaced too. Finding nothing still counts as success.
  archive.handle.path = "C:\\dir\\x\x1b.exe";
  for (const bool verbose : {false, true}) {
    command_options options;
    options.verbose = verbose;
    const testing::console_run result =
        testing::capture_console([&] { return cmd_list(archive.handle, options); });
    EXPECT_TRUE(result.succeeded);
    EXPECT_EQ(result.err, "\nCould not find file in " + to_native("C:\\dir\\x?.exe") + "\n");
    EXPECT_EQ(result.out, "");
  }
}

}  // namespace
}  // namespace vorn
