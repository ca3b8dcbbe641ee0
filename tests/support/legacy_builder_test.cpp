/*
 * Pins the legacy builder's output to bytes written out by hand, so that a slip in the builder
 * does not pass unnoticed into the tests that rely on it. The cases cover a fully set entry, the
 * derived defaults, deliberately wrong fields, joined entries and the prefixed self-extractor in
 * both byte orders. Expected values mix hex with plain text and use offsets counted from the start
 * of the entry or image.
 */
#include "tests/support/legacy_builder.hpp"

#include <gtest/gtest.h>

#include <string>

#include "codec/crc32.hpp"
#include "tests/support/hex.hpp"
#include "tests/support/image_edit.hpp"

namespace vorn {
namespace {

using testing::get_be16;
using testing::get_be32;

// Gives a string instead of a vector so that it can be joined with literal text; zero bytes are
// kept.
std::string hex(std::string_view digits) {
  const std::vector<std::uint8_t> bytes = testing::from_hex(digits);
  return {bytes.begin(), bytes.end()};
}

TEST(LegacyBuilder, EntryHeaderFieldsStandWhereTheLayoutPutsThem) {
  testing::legacy_entry entry = testing::legacy_file("a", "xyz");
  // Only the letter changes; "xyz" is not encoded. The compressed size therefore stays at the
  // default 3, while the original size is set to 10.
  entry.method_letter = 'E';
  entry.original_size = 10;
  entry.crc = 0xA1B2C3D4;
  entry.mtime = 0x01020304;
  entry.records.push_back(testing::legacy_dir("x\\y"));
  entry.records.push_back(testing::legacy_text("t"));
  // A value unlike its neighbours makes the five skipped bytes, at 1, 4, 12, 25 and 30, visible in
  // the expected string.
  entry.skipped = 0xEE;
  EXPECT_EQ(testing::legacy_entry_bytes(entry),
            hex("45 EE 00 32 EE") + "MERVAND" + hex("EE") +  // letter, size 33 + 5 + 7 + 5
                hex("00 00 00 03 00 00 00 0A 01 02 03 04 EE A1 B2 C3 D4 EE") +  // sizes, time, CRC
                hex("00 05 01 61 00") +           // name a
                hex("00 07 02 78 01 79 00") +     // directory x\y, 0x01 between components
                hex("00 05 03 74 00") +           // text t
                hex("00 00") + "xyz");
}

TEST(LegacyBuilder, DefaultsDescribeTheDataAsStored) {
  testing::legacy_entry entry = testing::legacy_directory("d");
  // Data on a directory entry make the derived sizes and CRC differ from those of an empty entry.
  entry.data = "abc";
  const std::string bytes = testing::legacy_entry_bytes(entry);
  EXPECT_EQ(bytes[0], 'N');
  // The record is 3 prefix bytes, "d" and two NULs, 6 in all.
  EXPECT_EQ(get_be16(bytes, 2), 33 + 6);
  EXPECT_EQ(get_be32(bytes, 13), 3u);  // compressed size first
  EXPECT_EQ(get_be32(bytes, 17), 3u);
  EXPECT_EQ(get_be32(bytes, 26), crc32_of("abc", 3));
  // Of the four zero bytes, two end the directory name and two end the chain.
  EXPECT_EQ(bytes.substr(31), hex("00 06 01 64 00 00 00 00") + "abc");
}

TEST(LegacyBuilder, WrongFieldsAreWrittenAsGiven) {
  testing::legacy_entry entry;
  entry.data = "abc";
  entry.compressed_size = 99;
  // An unknown type whose payload has no NUL: the builder adds none, so the record is 3 + 2 = 5
  // bytes.
  entry.records = {{9, "??"}};
  // The true size would be 33 + 5 = 38. The chain still starts at 31, which shows that the
  // override does not move the layout.
  entry.header_size = 7;
  const std::string bytes = testing::legacy_entry_bytes(entry);
  EXPECT_EQ(get_be16(bytes, 2), 7);
  EXPECT_EQ(get_be32(bytes, 13), 99u);
  EXPECT_EQ(bytes.substr(31), hex("00 05 09 3F 3F 00 00") + "abc");
}

TEST(LegacyBuilder, ArchiveIsItsEntriesInOrder) {
  const testing::legacy_entry first = testing::legacy_file("a", "1");
  const testing::legacy_entry second = testing::legacy_file("b", "22");
  EXPECT_EQ(testing::legacy_archive({first, second}),
            testing::legacy_entry_bytes(first) + testing::legacy_entry_bytes(second));
}

class LegacyPrefixed : public ::testing::TestWithParam<testing::byte_order> {};

TEST_P(LegacyPrefixed, ArchiveStartsLengthPlusThreeBehindTheBlock) {
  const bool big = GetParam() == testing::byte_order::big_endian;
  const std::string stub(100, 's');
  const std::string archive = testing::legacy_archive({testing::legacy_file("x", "1")});
  const testing::prefixed_sfx sfx = testing::prefixed_legacy_sfx(stub, 5, archive, GetParam());

  // The block at 100: L = 8, then 5 filler bytes; the archive starts at 100 + 8 + 3.
  EXPECT_EQ(sfx.archive_start, 111u);
  EXPECT_EQ(sfx.bytes.substr(0, 100), stub);
  EXPECT_EQ(sfx.bytes.substr(100, 2), big ? hex("00 08") : hex("08 00"));
  // The CRC is read as big-endian for both parameters, since the byte order applies only to the
  // length and the trailer.
  EXPECT_EQ(get_be32(sfx.bytes, 107), crc32_of(sfx.bytes.data(), 107));
  EXPECT_EQ(sfx.bytes.substr(111, archive.size()), archive);
  // Taking the rest of the string also proves that nothing follows the trailer. 0x64 is 100, the
  // block's offset.
  EXPECT_EQ(sfx.bytes.substr(111 + archive.size()), big ? hex("00 00 00 64") : hex("64 00 00 00"));
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, LegacyPrefixed,
                         ::testing::Values(testing::byte_order::big_endian,
                                           testing::byte_order::little_endian));

}  // namespace
}  // namespace vorn
