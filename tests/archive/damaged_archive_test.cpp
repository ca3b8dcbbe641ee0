// Damaged archives: a small self-extractor cut at every length from 0 to its
// full size, plain archives of both layouts cut the same way, and every
// header field of the self-extractor changed by one byte. Each gives its
// result code from arc_open and, for the entries it still lists, from
// arc_test; none crashes or hangs.
//
// The self-extractor behind a 16-byte stub (offsets in the file):
//   0   stub; 16 its CRC-32; 20 the archive header: size 00 12, "VORN",
//       a skipped byte, code set 01, two words, the text record 00 04 0E 't',
//       the chain's end 00 00;
//   38  a.txt, stored: header size 00 1D, method 00, sizes 5 and 5, CRC,
//       time prefix and time, name length 00 05, "a.txt", chain end 00 00;
//       then "hello";
//   72  d\b.txt, VOR: header size 00 28, method 06, sizes 12 and 9, CRC,
//       time prefix and time, name length 00 05, "b.txt", the directory
//       record 00 04 00 'd', the attribute record 00 07 10 00 00 00 20,
//       chain end 00 00; then 9 bytes of VOR data;
//   121 the trailer 00 00 00 14.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "archive/archive.hpp"
#include "archive/result_code.hpp"
#include "archive/writing/header_encoding.hpp"
#include "archive/writing/sfx_assembly.hpp"
#include "archive/writing/writer.hpp"
#include "tests/support/image_edit.hpp"
#include "tests/support/legacy_builder.hpp"
#include "tests/support/temp_dir.hpp"

namespace vorn {
namespace {

constexpr std::uint32_t SFX_FLAGS = 0x105;

std::vector<writer_entry> two_entries() {
  return {file_entry("a.txt", "hello", 1000).with_method(method_policy::stored),
          file_entry("d\\b.txt", "abcabcabcabc", 2000).with_method(method_policy::vor).with_attributes(0x20)};
}

archive_image small_sfx() {
  writer_options options;
  options.archive_text = "t";
  return build_sfx("stub of the test", two_entries(), options);
}

// What arc_open gives for an image, and arc_test for each entry it lists.
struct outcome {
  int open = OK;
  std::vector<int> tests;
  bool operator==(const outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const outcome& o) {
  out << "open " << o.open << ", tests";
  for (const int test : o.tests) out << ' ' << test;
  return out;
}

outcome outcome_of(const testing::temp_dir& dir, const std::string& image) {
  testing::write_file(dir.path() / "archive", image);
  archive_handle* handle = nullptr;
  outcome result;
  result.open = arc_open(&handle, dir.internal("archive"), SFX_FLAGS);
  if (handle == nullptr) return result;
  for (const entry_record& entry : handle->entries) result.tests.push_back(arc_test(handle, entry, nullptr, nullptr));
  arc_close(handle);
  return result;
}

// The outcome of a plain archive (no stub, no trailer) cut at `length`: an
// entry is listed once its header begins before the cut, a header cut
// short is corrupt, and an entry whose data are cut short fails its test.
// Nothing before `first_header` (the archive header, or the first legacy
// entry's magic) may be cut.
outcome cut_plain_archive(const written_archive& archive, std::size_t first_header, std::size_t length) {
  if (length == 0) return {};
  if (length < first_header) return {ERR_CORRUPT, {}};
  outcome result;
  for (const entry_record& entry : archive.entries) {
    const auto header_pos = static_cast<std::size_t>(entry.header_pos);
    if (header_pos >= length) break;
    const std::size_t data_pos = header_pos + entry.header_size;
    if (length < data_pos) return {ERR_CORRUPT, {}};
    result.tests.push_back(length >= data_pos + entry.compressed_size ? OK : ERR_CRC);
  }
  return result;
}

TEST(DamagedArchive, SelfExtractorCutAnywhereIsCorrupt) {
  const testing::temp_dir dir;
  const std::string image = small_sfx().bytes;
  ASSERT_EQ(image.size(), 125u);
  EXPECT_EQ(outcome_of(dir, ""), outcome{});
  for (std::size_t length = 1; length < image.size(); ++length) {
    // The trailer is gone, and with it the way to the archive.
    EXPECT_EQ(outcome_of(dir, image.substr(0, length)), (outcome{ERR_CORRUPT, {}})) << "cut at " << length;
  }
  EXPECT_EQ(outcome_of(dir, image), (outcome{OK, {OK, OK}}));
}

TEST(DamagedArchive, PlainArchiveCutAnywhere) {
  const testing::temp_dir dir;
  const archive_image archive = build_archive(two_entries());
  const std::size_t header_size = testing::get_be16(archive.bytes, ARCHIVE_HEADER_SIZE_OFFSET);
  for (std::size_t length = 0; length <= archive.bytes.size(); ++length) {
    EXPECT_EQ(outcome_of(dir, archive.bytes.substr(0, length)), cut_plain_archive(archive, header_size, length))
        << "cut at " << length;
  }
}

TEST(DamagedArchive, LegacyArchiveCutAnywhere) {
  const testing::temp_dir dir;
  testing::legacy_entry nested = testing::legacy_file("b.txt", "world");
  nested.records.push_back(testing::legacy_dir("d"));
  const std::vector<testing::legacy_entry> entries = {
      testing::legacy_file("a.txt", "hello"), testing::legacy_directory("d"), nested};
  // Where each entry lies, as the reader will find it.
  written_archive layout;
  std::size_t position = 0;
  for (const auto& entry : entries) {
    const std::size_t size = testing::legacy_entry_bytes(entry).size();
    entry_record record;
    record.header_pos = static_cast<std::int64_t>(position);
    record.header_size = static_cast<std::uint16_t>(size - entry.data.size());
    record.compressed_size = static_cast<std::uint32_t>(entry.data.size());
    layout.entries.push_back(record);
    position += size;
  }
  const std::string archive = testing::legacy_archive(entries);
  constexpr std::size_t MAGIC_END = 12;  // the magic stands at bytes 5 to 11
  for (std::size_t length = 0; length <= archive.size(); ++length) {
    EXPECT_EQ(outcome_of(dir, archive.substr(0, length)), cut_plain_archive(layout, MAGIC_END, length))
        << "cut at " << length;
  }
}

// One byte of the self-extractor at `offset` changed by `delta`.
struct damage_case {
  const char* field;
  std::size_t offset;
  int delta;
  outcome expected;
};

void PrintTo(const damage_case& c, std::ostream* out) { *out << c.field; }

class DamagedHeaderField : public ::testing::TestWithParam<damage_case> {};

TEST_P(DamagedHeaderField, GivesItsResultCode) {
  const damage_case& c = GetParam();
  std::string image = small_sfx().bytes;
  testing::increment_byte(image, c.offset, c.delta);
  const testing::temp_dir dir;
  EXPECT_EQ(outcome_of(dir, image), c.expected);
}

const outcome GOOD{OK, {OK, OK}};
const outcome BAD_STUB{ERR_BAD_STUB, {OK, OK}};
const outcome CORRUPT{ERR_CORRUPT, {}};

INSTANTIATE_TEST_SUITE_P(
    Fields, DamagedHeaderField,
    ::testing::Values(
        // The stub and its CRC: the catalogue is read in full all the same.
        damage_case{"StubFirstByte", 0, 1, BAD_STUB}, damage_case{"StubLastByte", 15, 1, BAD_STUB},
        damage_case{"StubCrcFirstByte", 16, 1, BAD_STUB}, damage_case{"StubCrcLastByte", 19, 1, BAD_STUB},
        // The archive header.
        damage_case{"HeaderSizeHigh", 20, 1, CORRUPT}, damage_case{"HeaderSizeLow", 21, 1, CORRUPT},
        damage_case{"MagicFirstByte", 22, 1, CORRUPT}, damage_case{"MagicLastByte", 25, 1, CORRUPT},
        damage_case{"HeaderSkippedByte", 26, 1, GOOD},
        // UCS-4 cannot hold the 1-byte text; code set 3 does not exist.
        damage_case{"CodeSetUcs4", 27, 1, CORRUPT},
        damage_case{"CodeSetUnknown", 27, 2, {ERR_NOT_SUPPORTED, {}}},
        damage_case{"WordA", 29, 1, GOOD}, damage_case{"WordB", 31, 1, GOOD},
        // A text of 257 bytes runs past the end of the file.
        damage_case{"TextRecordSizeHigh", 32, 1, CORRUPT},
        // The text takes the chain's first end byte; the chain then ends
        // one byte past the header's size.
        damage_case{"TextRecordSizeLow", 33, 1, CORRUPT},
        damage_case{"TextRecordTypeUnknown", 34, 1, GOOD}, damage_case{"TextPayload", 35, 1, GOOD},
        // A record of 256 bytes skipped past the end, and one of 1 byte.
        damage_case{"HeaderChainEndHigh", 36, 1, CORRUPT}, damage_case{"HeaderChainEndLow", 37, 1, CORRUPT},
        // The stored entry's header.
        damage_case{"FirstHeaderSizeHigh", 38, 1, CORRUPT}, damage_case{"FirstHeaderSizeLow", 39, 1, CORRUPT},
        damage_case{"FirstMethod", 40, 1, {OK, {ERR_NOT_SUPPORTED, OK}}},
        // The data decode to another size than the header's.
        damage_case{"FirstOriginalSizeHigh", 41, 1, {OK, {ERR_CRC, OK}}},
        damage_case{"FirstOriginalSizeLow", 44, 1, {OK, {ERR_CRC, OK}}},
        // 16 MiB of data: the scan ends behind them, the test reads to the
        // end of the file.
        damage_case{"FirstCompressedSizeHigh", 45, 1, {OK, {ERR_CRC}}},
        // The next header is read one byte late, with a name of 1378 bytes.
        damage_case{"FirstCompressedSizeLow", 48, 1, CORRUPT},
        damage_case{"FirstCrc", 52, 1, {OK, {ERR_CRC, OK}}},
        damage_case{"FirstTimePrefix", 53, 1, GOOD}, damage_case{"FirstTime", 57, 1, GOOD},
        damage_case{"FirstNameLengthHigh", 58, 1, CORRUPT},
        // The name takes the chain's end; "he" then starts a record of 104 bytes.
        damage_case{"FirstNameLengthLow", 59, 1, CORRUPT},
        damage_case{"FirstNameByte", 60, 1, GOOD},
        damage_case{"FirstChainEndHigh", 65, 1, CORRUPT}, damage_case{"FirstChainEndLow", 66, 1, CORRUPT},
        // The VOR entry's header.
        damage_case{"SecondHeaderSizeLow", 73, 1, CORRUPT},
        // Method 9, which no codec decodes (7 and 8 are other codecs').
        damage_case{"SecondMethod", 74, 3, {OK, {OK, ERR_NOT_SUPPORTED}}},
        damage_case{"SecondOriginalSizeLow", 78, 1, {OK, {OK, ERR_CRC}}},
        // One byte more: the scan ends, the stream takes a trailer byte as a
        // block header cut short.
        damage_case{"SecondCompressedSizeLow", 82, 1, {OK, {OK, ERR_CRC}}},
        damage_case{"SecondCrc", 86, 1, {OK, {OK, ERR_CRC}}},
        damage_case{"SecondTime", 91, 1, GOOD},
        damage_case{"SecondNameLengthLow", 93, 1, CORRUPT},
        damage_case{"SecondNameByte", 94, 1, GOOD},
        // The directory text takes the next record's first byte, and the
        // rest reads as a directory record longer than the file.
        damage_case{"DirectoryRecordSizeLow", 100, 1, CORRUPT},
        // Read as a creation time, the record leaves the header 7 bytes short.
        damage_case{"DirectoryRecordTypeToCreationTime", 101, 1, CORRUPT},
        damage_case{"DirectoryPayload", 102, 1, GOOD},
        // The attribute value is read by its own size whatever the record's
        // size says; only the header's size then disagrees.
        damage_case{"AttributesRecordSizeLow", 104, 1, CORRUPT},
        damage_case{"AttributesRecordTypeUnknown", 105, 1, GOOD},
        damage_case{"AttributesValue", 109, 1, GOOD},
        damage_case{"SecondChainEndLow", 111, 1, CORRUPT},
        // The trailer.
        damage_case{"TrailerHigh", 121, 1, CORRUPT}, damage_case{"TrailerLow", 124, 1, CORRUPT}));

}  // namespace
}  // namespace vorn
