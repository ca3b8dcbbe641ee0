// Reading catalogues: the current layout, the legacy one, and every way a
// header can be wrong. Images come from the writer and the legacy builder,
// damaged one field at a time.

#include <gtest/gtest.h>

#include <filesystem>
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

using testing::get_be16;
using testing::set_be16;
using testing::set_be32;
using testing::set_byte;

constexpr std::uint32_t SFX_FLAGS = 0x105;  // what the self-extractor passes

class Catalogue : public ::testing::Test {
 protected:
  ~Catalogue() override { close(); }

  // Opens `bytes` as a file; the handle, when one comes back, is closed with the fixture.
  int open(const std::string& bytes, std::uint32_t flags = SFX_FLAGS) {
    // Closing first lets a test open several images in turn under the same file name. A reference
    // taken from entries() does not outlive the next open.
    close();
    testing::write_file(dir_.path() / "archive", bytes);
    return arc_open(&handle_, dir_.internal("archive"), flags);
  }
  void close() {
    if (handle_ != nullptr) {
      EXPECT_EQ(arc_close(handle_), OK);
    }
    // Cleared so that neither the next open nor the destructor closes the same handle again.
    handle_ = nullptr;
  }
  // Needs an open that gave a handle; after a failed one handle_ is null.
  const std::vector<entry_record>& entries() const { return handle_->entries; }

  testing::temp_dir dir_;
  archive_handle* handle_ = nullptr;
};

std::string stub() { return std::string(5000, 'S'); }

// Compares what the reader found with the record the writer kept for the same entry, positions in
// the file included.
void expect_same_entry(const entry_record& read, const entry_record& written) {
  EXPECT_EQ(read.header_pos, written.header_pos);
  EXPECT_EQ(read.header_size, written.header_size);
  EXPECT_EQ(read.method, written.method);
  EXPECT_EQ(read.original_size, written.original_size);
  EXPECT_EQ(read.compressed_size, written.compressed_size);
  EXPECT_EQ(read.crc, written.crc);
  EXPECT_EQ(read.mtime, written.mtime);
  EXPECT_EQ(read.name, written.name);
  EXPECT_EQ(read.dir, written.dir);
  EXPECT_EQ(read.is_dir, written.is_dir);
  EXPECT_EQ(read.ext_flags, written.ext_flags);
  EXPECT_EQ(read.atime, written.atime);
  EXPECT_EQ(read.ctime, written.ctime);
  EXPECT_EQ(read.attributes, written.attributes);
  EXPECT_EQ(read.permissions, written.permissions);
}

TEST_F(Catalogue, ListsEveryEntryInArchiveOrderWithItsFields) {
  // The entries differ on purpose: a plain file, a directory, a large file with both extra times,
  // and an empty stored file whose time of -5 must come back with its sign.
  const auto image = build_sfx(
      stub(), {file_entry("A", "first", 100),
               directory_entry("d\\e", 200).with_attributes(0x10),
               file_entry("d\\e\\B", std::string(70000, 'b'), 300).with_atime(301).with_ctime(302),
               file_entry("C", "", -5).with_attributes(0x21).with_method(method_policy::stored)});
  ASSERT_EQ(open(image.bytes), OK);
  ASSERT_EQ(entries().size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) expect_same_entry(entries()[i], image.entries[i]);
  EXPECT_EQ(entries()[1].name, "e");
  EXPECT_EQ(entries()[1].dir, "d");
  // Only the two times are flagged. Lying in a directory sets no flag of its own, although the
  // path is stored in an extension record.
  EXPECT_EQ(entries()[2].ext_flags, HAS_ATIME | HAS_CTIME);
  // 5000 bytes of stub and the 4 bytes of its CRC-32 come before the archive header.
  EXPECT_EQ(handle_->archive_offset, 5004u);
  EXPECT_EQ(handle_->legacy, 0);
  EXPECT_EQ(handle_->codeset, CODESET_UTF8);
  EXPECT_EQ(handle_->all_known, 1);
  // 256 is 0x100, one of the three bits set in SFX_FLAGS.
  EXPECT_EQ(handle_->mode, 256);
  EXPECT_EQ(handle_->path, dir_.internal("archive"));
}

TEST_F(Catalogue, NamesComeBackFromEveryCodeSet) {
  // The half-width ｱ takes three bytes in UTF-8, two in EUC-JP and one in Shift-JIS, so stored
  // lengths vary with the code set while the name read back must be the same UTF-8.
  const std::string name = "\xE3\x81\x82\xE6\xBC\xA2\xEF\xBD\xB1.txt";  // あ漢ｱ.txt
  for (std::uint8_t codeset : {CODESET_UTF8, CODESET_UCS4, CODESET_NATIVE, CODESET_EUCJP}) {
    // Without the cast the trace would print the code set as a character, not as a number.
    SCOPED_TRACE(static_cast<int>(codeset));
    writer_options options;
    options.codeset = codeset;
    const auto image = build_archive({file_entry("\xE5\xAD\x97\\" + name, "x")}, options);
    ASSERT_EQ(open(image.bytes), OK);
    ASSERT_EQ(entries().size(), 1u);
    EXPECT_EQ(entries()[0].name, name);
    EXPECT_EQ(entries()[0].dir, "\xE5\xAD\x97");  // 字
    EXPECT_EQ(handle_->codeset, codeset);
  }
}

// A plain archive with one entry; offsets below are from its start.
archive_image one_entry_archive(writer_options options = {}) {
  return build_archive({file_entry("d\\name", "data").with_attributes(0x20)}, options);
}

// One way to spoil an archive and the code arc_open must then give. `apply` is a plain function
// pointer, so the lambdas below cannot capture anything.
struct damage {
  const char* name;
  void (*apply)(archive_image& image);
  int code;
};

// The record comes from the writer, so its positions still hold after bytes of the image were
// changed. The image must have at least one entry, as front() of an empty vector is undefined.
const entry_record& first(const archive_image& image) { return image.entries.front(); }

// The two cuts at the end count from 14, the size of an archive header without text. In an entry
// header the original size starts at byte 3 and the name at byte 22, so 14 + 5 leaves two of the
// size's four bytes, and 14 + 24 leaves "na" of "name".
std::vector<damage> damages() {
  return {
      {"NoArchiveAtAll", [](archive_image& i) { i.bytes = std::string(300, 'x'); }, ERR_CORRUPT},
      {"UnknownCodeSet", [](archive_image& i) { set_byte(i.bytes, ARCHIVE_CODESET_OFFSET, 5); },
       ERR_NOT_SUPPORTED},
      {"CodeSetThree", [](archive_image& i) { set_byte(i.bytes, ARCHIVE_CODESET_OFFSET, 3); },
       ERR_NOT_SUPPORTED},
      // Cut before the first record size: short, whatever the code set says.
      {"CutBeforeFirstRecordSize",
       [](archive_image& i) {
         // Code set 3 alone gives ERR_NOT_SUPPORTED, as in the case before; ERR_CORRUPT here shows
         // that the missing bytes take precedence.
         set_byte(i.bytes, ARCHIVE_CODESET_OFFSET, 3);
         // Leaves one of the two bytes of the first record size.
         testing::truncate(i.bytes, ARCHIVE_CHAIN_OFFSET + 1);
       },
       ERR_CORRUPT},
      {"HeaderSizeBeyondItsChain",
       [](archive_image& i) { set_be16(i.bytes, ARCHIVE_HEADER_SIZE_OFFSET, 15); }, ERR_CORRUPT},
      {"EntryHeaderSizeDisagrees",
       [](archive_image& i) {
         const std::size_t at = testing::field_at(first(i), ENTRY_HEADER_SIZE_OFFSET);
         // One more than the records add up to, so the chain ends a byte before the size the
         // header claims.
         set_be16(i.bytes, at, static_cast<std::uint16_t>(get_be16(i.bytes, at) + 1));
       },
       ERR_CORRUPT},
      {"RecordSizeBelowThree",
       [](archive_image& i) {
         // The first record of the entry (its EXT_DIR) claims a size of 2.
         const std::size_t at = testing::field_at(first(i), ENTRY_NAME_OFFSET) + 4;
         // A record's size counts its own two bytes and the type byte, so 3 is the least a record
         // can have; only 0, the chain's end, may be smaller. The added 4 steps over the name
         // "name".
         set_be16(i.bytes, at, 2);
       },
       ERR_CORRUPT},
      {"RecordSizeOfOne",
       [](archive_image& i) {
         set_be16(i.bytes, testing::field_at(first(i), ENTRY_NAME_OFFSET) + 4, 1);
       },
       ERR_CORRUPT},
      {"NameCutShort", [](archive_image& i) { testing::truncate(i.bytes, 14 + 24); }, ERR_CORRUPT},
      {"FixedFieldsCutShort", [](archive_image& i) { testing::truncate(i.bytes, 14 + 5); },
       ERR_CORRUPT},
  };
}

TEST_F(Catalogue, EveryDamagedHeaderGivesItsCode) {
  for (const auto& d : damages()) {
    SCOPED_TRACE(d.name);
    // A new image for each case, so that damages do not add up.
    auto image = one_entry_archive();
    d.apply(image);
    EXPECT_EQ(open(image.bytes), d.code);
    // These failures give no handle back, so there is nothing for the caller to close.
    EXPECT_EQ(handle_, nullptr);
  }
}

TEST_F(Catalogue, ArchiveWithoutEntriesIsEmpty) {
  // An archive header with no entries behind it is a valid archive, plain or behind a stub.
  ASSERT_EQ(open(build_archive({}).bytes), OK);
  EXPECT_TRUE(entries().empty());
  ASSERT_EQ(open(build_sfx(stub(), {}).bytes), OK);
  EXPECT_TRUE(entries().empty());
}

TEST_F(Catalogue, DirectoryEntriesSplitTheirPath) {
  struct directory_case {
    std::string path, dir, name;
  };
  // A directory keeps its whole path in the EXT_DIR record, and the reader splits it at the last
  // separator: "a\b\c" becomes dir "a\b" and name "c". Without a separator dir stays empty.
  for (const auto& c : {directory_case{"a\\b", "a", "b"}, directory_case{"a", "", "a"},
                        directory_case{"a\\b\\c", "a\\b", "c"}}) {
    ASSERT_EQ(open(build_archive({directory_entry(c.path)}).bytes), OK);
    EXPECT_EQ(entries()[0].is_dir, 1);
    EXPECT_EQ(entries()[0].dir, c.dir);
    EXPECT_EQ(entries()[0].name, c.name);
  }
  // An EXT_DIR ending in a NUL (a separator) leaves the entry without a name.
  auto image = build_archive({directory_entry("ab")});
  // The name field is empty, so the record starts right at ENTRY_NAME_OFFSET: 3 bytes of size and
  // type, then 'a', then the 'b' overwritten here. Nothing is left after the last separator to
  // serve as the name.
  set_byte(image.bytes, testing::field_at(first(image), ENTRY_NAME_OFFSET) + 3 + 1, 0);
  EXPECT_EQ(open(image.bytes), ERR_CORRUPT);
}

TEST_F(Catalogue, DirectoryEntryWithoutItsPathIsCorrupt) {
  // The type byte stands 2 bytes into the record, after its size. An unknown type is no error in
  // itself, as UnknownRecordsAreSkippedAndNoted shows; the code comes from the name that is then
  // missing.
  auto image = build_archive({directory_entry("a")});
  // Turning the EXT_DIR into an unknown type leaves the entry nameless.
  set_byte(image.bytes, testing::field_at(first(image), ENTRY_NAME_OFFSET) + 2, 7);
  EXPECT_EQ(open(image.bytes), ERR_CORRUPT);
}

TEST_F(Catalogue, NulInAStoredNameIsASeparator) {
  auto image = build_archive({file_entry("xzy", "1")});
  // Overwrites the 'z' in the middle. The name keeps its length, so every size in the header still
  // agrees and only the separator rule is tested.
  set_byte(image.bytes, testing::field_at(first(image), ENTRY_NAME_OFFSET) + 1, 0);
  ASSERT_EQ(open(image.bytes), OK);
  EXPECT_EQ(entries()[0].name, "x\\y");
}

TEST_F(Catalogue, Ucs4NamesAreWholeUnitsWithZeroAsSeparator) {
  writer_options ucs4;
  ucs4.codeset = CODESET_UCS4;
  auto image = build_archive({file_entry("azb", "1")}, ucs4);
  // Each character takes 4 bytes, so offset 4 is the whole unit of 'z'. A zero byte inside a unit
  // is ordinary, since 'a' itself is stored with three of them; only a unit that is zero
  // throughout separates.
  set_be32(image.bytes, testing::field_at(first(image), ENTRY_NAME_OFFSET) + 4, 0);
  ASSERT_EQ(open(image.bytes), OK);
  EXPECT_EQ(entries()[0].name, "a\\b");

  auto broken = build_archive({file_entry("ab", "1")}, ucs4);
  // "ab" takes 8 bytes; 6 would end the name in the middle of its second unit.
  set_be16(broken.bytes, testing::field_at(first(broken), ENTRY_NAME_LENGTH_OFFSET), 6);
  EXPECT_EQ(open(broken.bytes), ERR_CORRUPT);
}

TEST_F(Catalogue, UnknownRecordsAreSkippedAndNoted) {
  auto image = one_entry_archive();
  // The EXT_ATTRIBUTES record follows the 3 + 1 bytes of the EXT_DIR "d".
  const std::size_t attributes = testing::field_at(first(image), ENTRY_NAME_OFFSET) + 4 + 4;
  // Changes only the type byte. The record's size still leads past it, so the entry is read to its
  // end, merely without its attributes.
  set_byte(image.bytes, attributes + 2, 7);
  ASSERT_EQ(open(image.bytes), OK);
  EXPECT_EQ(handle_->all_known, 0);
  EXPECT_EQ(entries()[0].name, "name");
  EXPECT_EQ(entries()[0].ext_flags, 0);

  writer_options with_text;
  with_text.archive_text = "note";
  auto texted = one_entry_archive(with_text);
  ASSERT_EQ(open(texted.bytes), OK);
  EXPECT_EQ(handle_->aux_text, "note");
  EXPECT_EQ(handle_->all_known, 1);
  // With no text, the first record of the archive header's chain would be its end; here it is the
  // text record, and this is its type. The text must then come back empty, not left over from the
  // open before.
  set_byte(texted.bytes, ARCHIVE_CHAIN_OFFSET + 2, 3);
  ASSERT_EQ(open(texted.bytes), OK);
  EXPECT_EQ(handle_->all_known, 0);
  EXPECT_EQ(handle_->aux_text, "");
}

TEST_F(Catalogue, ScanEndsAfterAnEntryReachingPastTheRegion) {
  auto image = build_sfx(stub(), {file_entry("A", "1"), file_entry("B", "2")});
  // The header of "A" is intact, so the entry is listed. Its data would end far beyond the file,
  // which leaves no place to look for "B": the scan stops there without an error.
  set_be32(image.bytes, testing::field_at(image.entries[0], ENTRY_COMPRESSED_SIZE_OFFSET),
           0x7FFFFFFF);
  testing::fix_stub_crc(image.bytes);
  ASSERT_EQ(open(image.bytes), OK);
  ASSERT_EQ(entries().size(), 1u);
  EXPECT_EQ(entries()[0].name, "A");
}

// Legacy archives: no archive header, "MERVAND" in every entry header.
using testing::legacy_entry;
using testing::legacy_record;

TEST_F(Catalogue, LegacyArchiveAloneAndBehindAStub) {
  const std::string archive = testing::legacy_archive(
      {testing::legacy_file("a", "AAA"), testing::legacy_directory("dir"),
       testing::legacy_file("\x82\xA0", "BB")});
  // The same bytes are read from the start of a file and from behind a stub, and must give the
  // same entries. With no archive header to name a code set, legacy names are read as
  // CODESET_NATIVE.
  for (const std::string& bytes : {archive, assemble_sfx(stub(), archive)}) {
    ASSERT_EQ(open(bytes), OK);
    ASSERT_EQ(entries().size(), 3u);
    EXPECT_EQ(handle_->legacy, 1);
    EXPECT_EQ(handle_->codeset, CODESET_NATIVE);
    EXPECT_EQ(entries()[0].name, "a");
    EXPECT_EQ(entries()[0].compressed_size, 3u);
    EXPECT_EQ(entries()[1].is_dir, 1);
    EXPECT_EQ(entries()[1].name, "dir");
    EXPECT_EQ(entries()[2].name, "\xE3\x81\x82");  // Shift-JIS 82 A0 is あ
  }
}

TEST_F(Catalogue, LegacyArrangementsBehindAPrefixedBlock) {
  const std::string archive = testing::legacy_archive({testing::legacy_file("a", "x")});
  for (auto order : {testing::byte_order::big_endian, testing::byte_order::little_endian}) {
    const auto sfx = testing::prefixed_legacy_sfx(stub(), 9, archive, order);
    ASSERT_EQ(open(sfx.bytes), OK);
    // The offset must be that of the archive itself, behind the prefixed block, whichever byte
    // order the block was written in.
    EXPECT_EQ(handle_->archive_offset, sfx.archive_start);
    ASSERT_EQ(entries().size(), 1u);
    EXPECT_EQ(entries()[0].name, "a");
  }
}

TEST_F(Catalogue, LegacyNameRecordDecidesDirectory) {
  struct name_case {
    std::string payload;
    std::uint8_t is_dir;
  };
  // The name ends at its first NUL, and the number of NULs tells the kind: exactly one makes a
  // file, two or none a directory. The lengths are given explicitly because a string built from a
  // bare literal would stop at the first NUL.
  for (const auto& c : {name_case{std::string("a\0", 2), 0}, name_case{std::string("a\0\0", 3), 1},
                        name_case{"a", 1}}) {
    auto entry = testing::legacy_file("ignored", "");
    // Replaces the records made by legacy_file, so the name "ignored" never reaches the archive.
    entry.records = {{1, c.payload}};
    ASSERT_EQ(open(testing::legacy_archive({entry})), OK);
    EXPECT_EQ(entries()[0].name, "a");
    EXPECT_EQ(entries()[0].is_dir, c.is_dir);
  }
}

TEST_F(Catalogue, LegacyDirectoryAndMethodLetters) {
  auto entry = testing::legacy_file("n", "");
  // In a legacy directory record the byte 0x01 separates the parts and a NUL ends the text: x, 01,
  // y, 00 is read as "x\y".
  entry.records.push_back({2, std::string("x\x01y\0", 4)});
  ASSERT_EQ(open(testing::legacy_archive({entry})), OK);
  EXPECT_EQ(entries()[0].dir, "x\\y");

  struct letter_case {
    std::uint8_t letter, method;
  };
  // Known letters are turned into method numbers. An unknown one keeps its own value, 'Z' being
  // 0x5A, so the entry is still listed.
  for (const auto& c : {letter_case{'E', 6}, letter_case{'N', 0}, letter_case{'B', 1},
                        letter_case{'C', 3}, letter_case{'D', 4}, letter_case{'Z', 0x5A}}) {
    auto lettered = testing::legacy_file("n", "");
    lettered.method_letter = c.letter;
    ASSERT_EQ(open(testing::legacy_archive({lettered})), OK);
    EXPECT_EQ(entries()[0].method, c.method) << c.letter;
  }
}

TEST_F(Catalogue, LegacyCompressedSizeComesFirstAndLeadsToTheNextHeader) {
  auto first_entry = testing::legacy_file("a", "xyz");
  // Differs from the 3 bytes of data so that swapped size fields would show: a scan taking 10 as
  // the compressed size would go 7 bytes too far and miss the header of "b".
  first_entry.original_size = 10;
  ASSERT_EQ(open(testing::legacy_archive({first_entry, testing::legacy_file("b", "")})), OK);
  ASSERT_EQ(entries().size(), 2u);
  EXPECT_EQ(entries()[0].compressed_size, 3u);
  EXPECT_EQ(entries()[0].original_size, 10u);
  EXPECT_EQ(entries()[1].name, "b");
}

TEST_F(Catalogue, LegacyUnknownRecordIsSkippedQuietly) {
  auto entry = testing::legacy_file("a", "");
  entry.records.push_back({9, "zz"});
  ASSERT_EQ(open(testing::legacy_archive({entry})), OK);
  // In the current layout an unknown record sets all_known to 0; in a legacy entry it leaves it at
  // 1.
  EXPECT_EQ(handle_->all_known, 1);
}

TEST_F(Catalogue, DamagedLegacyHeadersAreCorrupt) {
  struct legacy_damage {
    const char* name;
    std::vector<legacy_record> records;
    // Set for SizesDisagree alone, where 40 does not match a header holding just a 2-byte name
    // payload.
    std::optional<std::uint16_t> header_size;
  };
  // Each case breaks one rule of legacy records: a text ends with a NUL and has none before it,
  // the name is not empty, every entry has a name record (type 1), and the header's size matches
  // its records. Where another record is at fault, a valid name "n" stands beside it, so that a
  // missing name cannot be the cause.
  for (const auto& d : {
           legacy_damage{"DirWithInnerNul", {{1, std::string("n\0", 2)}, {2, std::string("x\0y\0", 4)}}, {}},
           legacy_damage{"EmptyNamePayload", {{1, ""}}, {}},
           legacy_damage{"EmptyName", {{1, std::string("\0", 1)}}, {}},
           legacy_damage{"NoName", {{3, std::string("t\0", 2)}}, {}},
           legacy_damage{"TextWithoutNul", {{1, std::string("n\0", 2)}, {3, "t"}}, {}},
           legacy_damage{"SizesDisagree", {{1, std::string("n\0", 2)}}, 40},
       }) {
    SCOPED_TRACE(d.name);
    auto entry = testing::legacy_file("n", "");
    entry.records = d.records;
    entry.header_size = d.header_size;
    EXPECT_EQ(open(testing::legacy_archive({entry})), ERR_CORRUPT);
  }
}

}  // namespace
}  // namespace vorn
