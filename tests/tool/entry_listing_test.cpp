// The lines of `vorn list`. The tests run with TZ=UTC (tests/CMakeLists.txt).

#include "tool/entry_listing.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

// The packed size is half the size, rounded down: 9 gives 4, and 4294967295 gives 2147483647. No
// ext_flags are set, so attributes and permissions count as not recorded until a test adds them.
entry_record file_record(std::string dir, std::string name, std::uint32_t size) {
  entry_record entry;
  entry.dir = std::move(dir);
  entry.name = std::move(name);
  entry.original_size = size;
  entry.compressed_size = size / 2;
  entry.method = METHOD_VOR;
  // The leading zero checks that the listing pads the CRC to eight digits.
  entry.crc = 0x0123ABCD;
  entry.mtime = 1700000000;  // 2023-11-14 22:13:20 UTC
  return entry;
}

// Sizes, method and CRC are not set, as the listing leaves those columns blank for a directory. A
// time of 0 is still a time and shows as 1970-01-01.
entry_record directory_record(std::string dir, std::string name) {
  entry_record entry;
  entry.dir = std::move(dir);
  entry.name = std::move(name);
  entry.is_dir = 1;
  entry.mtime = 0;
  return entry;
}

// The largest 32-bit size has ten digits and just fills its column. Names are stored with '\' and
// shown with '/', and a directory gets a '/' at its end.
TEST(EntryListing, BriefLinesShowSizeTimeAndName) {
  EXPECT_EQ(listing_heading(listing_layout::brief), "      Size  Modified             Name\n");
  EXPECT_EQ(listing_line(file_record("d\\e", "a.txt", 4294967295u), listing_layout::brief),
            "4294967295  2023-11-14 22:13:20  d/e/a.txt\n");
  EXPECT_EQ(listing_line(directory_record("d", "e"), listing_layout::brief),
            "            1970-01-01 00:00:00  d/e/\n");
}

TEST(EntryListing, VerboseLinesAddPackingAndAttributes) {
  EXPECT_EQ(listing_heading(listing_layout::verbose),
            "      Size      Packed  Method  CRC-32    Attr  Modified             Name\n");
  entry_record stored = file_record("", "top", 10);
  stored.method = METHOD_STORED;
  stored.compressed_size = 10;
  // Attributes show only with this flag; the next record has the same attribute without it and
  // gets "-".
  stored.ext_flags = HAS_ATTRIBUTES;
  stored.attributes = ATTRIBUTE_READ_ONLY;
  EXPECT_EQ(listing_line(stored, listing_layout::verbose),
            "        10          10  stored  0123ABCD  R     2023-11-14 22:13:20  top\n");
  entry_record other = file_record("", "odd", 9);
  // A method without a name is shown as "m" and its number.
  other.method = 3;
  other.attributes = ATTRIBUTE_READ_ONLY;  // without HAS_ATTRIBUTES: not recorded
  EXPECT_EQ(listing_line(other, listing_layout::verbose),
            "         9           4  m3      0123ABCD  -     2023-11-14 22:13:20  odd\n");
  EXPECT_EQ(listing_line(directory_record("", "dir"), listing_layout::verbose),
            "                                          -     1970-01-01 00:00:00  dir/\n");
}

// One entry with permissions is enough to give the whole listing a Mode column. The layout is
// chosen from all entries first and then passed to the heading, the lines and the totals, so that
// their columns line up.
TEST(EntryListing, ModesShowWhereAnyEntryRecordsThem) {
  entry_record file = file_record("", "run.sh", 10);
  entry_record directory = directory_record("", "dir");
  entry_record link = file_record("", "ln", 3);
  link.is_link = 1;
  const std::vector<entry_record> without = {file, directory};
  EXPECT_EQ(verbose_layout(without), listing_layout::verbose);
  file.ext_flags = directory.ext_flags = link.ext_flags = HAS_PERMISSIONS;
  // Octal, three bits for each group: 7 is rwx, 5 is r-x and 4 is r--. The leading letter comes
  // from the kind of entry, not from these bits.
  file.permissions = 0754;
  directory.permissions = 0700;
  link.permissions = 0777;
  EXPECT_EQ(mode_text(file), "-rwxr-xr--");
  EXPECT_EQ(mode_text(directory), "drwx------");
  EXPECT_EQ(mode_text(link), "lrwxrwxrwx");
  const std::vector<entry_record> with = {file, directory_record("", "plain")};
  const listing_layout layout = verbose_layout(with);
  EXPECT_EQ(layout, listing_layout::verbose_with_modes);
  EXPECT_EQ(listing_heading(layout),
            "      Size      Packed  Method  CRC-32    Attr  Mode        Modified             Name\n");
  EXPECT_EQ(listing_line(file, layout),
            "        10           5  vor     0123ABCD  -     -rwxr-xr--  2023-11-14 22:13:20  run.sh\n");
  // An entry without bits in a listing with them leaves its column empty.
  EXPECT_EQ(listing_line(with[1], layout),
            "                                          -                 1970-01-01 00:00:00  plain/\n");
  EXPECT_EQ(listing_totals(with, layout),
            "        10           5                                                           "
            "1 file, 1 directory\n");
}

// The sum has to be wider than 32 bits: 100 + 4294967295 is 4294967395. The packed sizes give 50 +
// 2147483647 = 2147483697. The directory is counted but adds nothing to either sum.
TEST(EntryListing, TotalsCountFilesAndDirectories) {
  const std::vector<entry_record> entries = {directory_record("", "d"), file_record("d", "a", 100),
                                             file_record("d", "b", 4294967295u)};
  EXPECT_EQ(listing_totals(entries, listing_layout::brief), "4294967395                       2 files, 1 directory\n");
  EXPECT_EQ(listing_totals(entries, listing_layout::verbose),
            "4294967395  2147483697                                               2 files, 1 directory\n");
  EXPECT_EQ(listing_totals({file_record("", "a", 1)}, listing_layout::brief),
            "         1                       1 file, 0 directories\n");
  // An empty listing still has a totals line, and zero takes the plural.
  EXPECT_EQ(listing_totals({}, listing_layout::brief), "         0                       0 files, 0 directories\n");
}

// Each control byte becomes one '?', DEL included. Printed raw, an escape sequence in a name would
// act on the terminal; here its "[2J" is left as plain text.
TEST(EntryListing, NamesNeverCarryControlCharacters) {
  EXPECT_EQ(entry_display_name(file_record("bell\a", "esc\x1b[2J", 1)), "bell?/esc?[2J");
  EXPECT_EQ(entry_display_name(directory_record("", "del\x7f")), "del?/");
}

TEST(EntryListing, TimesBefore1970AreShown) {
  EXPECT_EQ(format_local_time(-1), "1969-12-31 23:59:59");
  // The lowest 32-bit time. It is written as a subtraction because 2147483648 does not fit an int,
  // so its negation would have a wider type.
  EXPECT_EQ(format_local_time(-2147483647 - 1), "1901-12-13 20:45:52");
  EXPECT_EQ(format_local_time(2147483647), "2038-01-19 03:14:07");
}

}  // namespace
}  // namespace vorn
