/*
 * Checks the JSON text made from an archive handle and its entries, and the UTC time format used
 * in it. The records are filled in by hand, so a test sets the fields it is about and the rest
 * show how defaults print. One test compares a whole listing byte for byte, which fixes key order,
 * spacing and commas. The others search the text for the fragments that depend on the stub, the
 * layout, a command or a link's target.
 */
#include "tool/json_listing.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text.hpp"

namespace vorn {
namespace {

TEST(IsoUtcTime, CoversTheWholeRangeOfArchiveTimes) {
  EXPECT_EQ(iso_utc_time(0), "1970-01-01T00:00:00Z");
  EXPECT_EQ(iso_utc_time(1700000000), "2023-11-14T22:13:20Z");
  // A leap day in a century year: 2000 is divisible by 400, so it keeps its 29 February.
  EXPECT_EQ(iso_utc_time(951782400), "2000-02-29T00:00:00Z");
  EXPECT_EQ(iso_utc_time(-1), "1969-12-31T23:59:59Z");
  EXPECT_EQ(iso_utc_time(2147483647), "2038-01-19T03:14:07Z");
  // The lowest 32-bit time, written as a subtraction because 2147483648 does not fit an int before
  // the minus applies.
  EXPECT_EQ(iso_utc_time(-2147483647 - 1), "1901-12-13T20:45:52Z");
}

entry_record file_record() {
  entry_record entry;
  entry.dir = "d\\e";
  entry.name = "a\"b.txt";
  entry.method = METHOD_VOR;
  // The largest 32-bit size has to come out unsigned, not as -1.
  entry.original_size = 4294967295u;
  entry.compressed_size = 12;
  entry.crc = 0x0123ABCD;
  entry.mtime = 1700000000;
  entry.atime = 1800000000;
  entry.ctime = -1;
  entry.attributes = 0x21;
  entry.permissions = 0755;
  // These flags decide which optional fields are listed. The entry named "m" sets none of them and
  // ends after "modified".
  entry.ext_flags = HAS_ATIME | HAS_CTIME | HAS_ATTRIBUTES | HAS_PERMISSIONS;
  return entry;
}

TEST(JsonListing, GivesTheArchiveAndWhatEachEntryRecords) {
  archive_handle handle;
  handle.codeset = CODESET_EUCJP;
  handle.archive_offset = 1000;
  entry_record directory;
  directory.name = "top";
  directory.is_dir = 1;
  directory.mtime = 0;
  entry_record other;
  other.name = "m";
  // A method without a name in the listing prints as "m" and its number.
  other.method = 9;
  EXPECT_EQ(json_listing(handle, "in.sfx", true, {directory, file_record(), other}),
            "{\n"
            "  \"archive\": \"in.sfx\",\n"
            "  \"layout\": \"current\",\n"
            "  \"codeset\": \"eucjp\",\n"
            "  \"stub\": \"damaged\",\n"
            "  \"entries\": [\n"
            "    {\"name\": \"top\", \"directory\": true, \"modified\": \"1970-01-01T00:00:00Z\"},\n"
            "    {\"name\": \"d/e/a\\\"b.txt\", \"directory\": false, \"size\": 4294967295, "
            "\"packed_size\": 12, \"method\": \"vor\", \"crc32\": \"0123ABCD\", "
            "\"modified\": \"2023-11-14T22:13:20Z\", \"accessed\": \"2027-01-15T08:00:00Z\", "
            "\"created\": \"1969-12-31T23:59:59Z\", \"attributes\": 33, \"permissions\": \"0755\"},\n"
            "    {\"name\": \"m\", \"directory\": false, \"size\": 0, \"packed_size\": 0, "
            "\"method\": \"m9\", \"crc32\": \"00000000\", \"modified\": \"1970-01-01T00:00:00Z\"}\n"
            "  ]\n"
            "}\n");
}

// A link's target, where it could be read, and the command a
// self-extractor runs after extracting.
TEST(JsonListing, GivesLinkTargetsAndTheCommand) {
  archive_handle handle;
  handle.codeset = CODESET_UTF8;
  handle.run_command = "sh \"install.sh\"";
  handle.run_in_temporary = true;
  entry_record link;
  link.name = "libfoo.so";
  link.is_link = 1;
  // A copy of the link, so that just the name and the target differ. Targets pair with entries by
  // position, and an empty one drops the "link" key.
  entry_record unread = link;
  unread.name = "damaged";
  const std::string listing =
      json_listing(handle, "a.sfx", false, {link, unread}, {"libfoo.so.1", ""});
  EXPECT_NE(listing.find("\"stub\": \"none\",\n  \"command\": \"sh \\\"install.sh\\\"\",\n"
                         "  \"temporary\": true,\n  \"entries\""),
            std::string::npos)
      << listing;
  EXPECT_NE(listing.find("\"modified\": \"1970-01-01T00:00:00Z\", \"link\": \"libfoo.so.1\"}"),
            std::string::npos)
      << listing;
  EXPECT_NE(listing.find("{\"name\": \"damaged\", \"directory\": false, \"size\": 0, "
                         "\"packed_size\": 0, \"method\": \"stored\", \"crc32\": \"00000000\", "
                         "\"modified\": \"1970-01-01T00:00:00Z\"}"),
            std::string::npos)
      << listing;
  handle.run_command.clear();
  EXPECT_EQ(json_listing(handle, "a", false, {}).find("\"command\""), std::string::npos);
}

TEST(JsonListing, SaysWhetherThereIsAStub) {
  archive_handle handle;
  handle.codeset = CODESET_NATIVE;
  handle.legacy = 1;
  const std::string plain = json_listing(handle, "a.vorn", false, {});
  EXPECT_NE(plain.find("\"layout\": \"legacy\",\n  \"codeset\": \"sjis\",\n  \"stub\": \"none\","),
            std::string::npos)
      << plain;
  EXPECT_NE(plain.find("\"entries\": []\n}"), std::string::npos) << plain;
  // The offset alone turns "none" into "intact"; with the damaged flag passed as true, an offset
  // of 1000 gave "damaged" above.
  handle.archive_offset = 4096;
  EXPECT_NE(json_listing(handle, "a", false, {}).find("\"stub\": \"intact\""), std::string::npos);
}

}  // namespace
}  // namespace vorn
