// The records of our own that an installer needs: the link record, which
// makes an entry a symbolic link whose data are its target, and the run
// record of the archive header, the command a self-extractor runs after
// extracting. Each reads back as written; a reader that does not know one
// sees what it would without it (a small file holding the target's text, an
// archive without a command); a record of another writer with the same type
// is never taken for ours.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/archive.hpp"
#include "archive/result_code.hpp"
#include "archive/writing/header_encoding.hpp"
#include "archive/writing/writer.hpp"
#include "tests/support/image_edit.hpp"
#include "tests/support/opened_image.hpp"

namespace vorn {
namespace {

// The record byte for byte as it stands in an entry header: a two-byte length, high byte first,
// that counts itself and the type, then the type 0xFE, then the tag, so 2 + 1 + 4 = 7. The
// explicit size is needed because the first byte is zero and would otherwise end the string at
// once.
const std::string LINK_RECORD("\x00\x07\xFElink", 7);

class InstallerRecords : public ::testing::Test {
 protected:
  int open(const std::string& bytes) { return image_.open(bytes, ARC_READ_ONLY); }
  const std::vector<entry_record>& entries() const { return image_.entries(); }
  archive_handle* handle() const { return image_.handle(); }

  // Uses EXPECT rather than ASSERT because a fatal assertion can't stand in a function that
  // returns a value. On an error the entry's name is logged and the caller still compares whatever
  // target holds.
  std::string target_of(const entry_record& entry) const {
    std::string target;
    EXPECT_EQ(arc_link_target(handle(), entry, target), OK) << entry.name;
    return target;
  }

  testing::opened_image image_;
};

std::vector<writer_entry> library() {
  // The literal is split after \x7F because a hex escape takes in every hex digit that follows,
  // and the E of ELF is one.
  return {file_entry("lib\\libfoo.so.1", "\x7F" "ELF", 10),
          link_entry("lib\\libfoo.so", "libfoo.so.1", 11).with_atime(12),
          link_entry("bin\\tool", "../lib/tool/run.js", 13)};
}

TEST_F(InstallerRecords, LinkReadsBackWithItsTargetAsData) {
  const archive_image image = build_archive(library());
  EXPECT_NE(image.bytes.find(LINK_RECORD), std::string::npos);
  ASSERT_EQ(open(image.bytes), OK);
  EXPECT_EQ(handle()->all_known, 1);
  ASSERT_EQ(entries().size(), 3u);
  EXPECT_EQ(entries()[0].is_link, 0);
  EXPECT_EQ(entries()[1].is_link, 1);
  // The link shows only in is_link and adds no bit to ext_flags, so the access time given in
  // library() is the one flag here.
  EXPECT_EQ(entries()[1].ext_flags, HAS_ATIME);
  // The target is the entry's data, so its size is the length of "libfoo.so.1", 11 bytes.
  EXPECT_EQ(entries()[1].original_size, 11u);
  EXPECT_EQ(target_of(entries()[1]), "libfoo.so.1");
  EXPECT_EQ(target_of(entries()[2]), "../lib/tool/run.js");
  EXPECT_EQ(image.entries[2].is_link, 1);
}

// An unknown type in its place stands for a reader that does not know it.
TEST_F(InstallerRecords, AReaderThatDoesNotKnowTheLinkRecordSeesAFileOfTheTarget) {
  std::string unknown = build_archive(library()).bytes;
  // Skips the two length bytes to reach the type and leaves the length alone, so the reader can
  // still step over the record. find gives the first match, which belongs to entry 1; the link at
  // entry 2 keeps its record.
  testing::set_byte(unknown, unknown.find(LINK_RECORD) + 2, 7);
  ASSERT_EQ(open(unknown), OK);
  EXPECT_EQ(handle()->all_known, 0);
  const entry_record& plain = entries()[1];
  EXPECT_EQ(plain.is_link, 0);
  EXPECT_EQ(plain.name, "libfoo.so");
  EXPECT_EQ(arc_test(handle(), plain, nullptr, nullptr), OK);
  // arc_link_target reads the data of a plain entry too: it does not insist on is_link.
  EXPECT_EQ(target_of(plain), "libfoo.so.1");
}

TEST_F(InstallerRecords, DamagedTargetFailsItsCrc) {
  archive_image image = build_archive(library());
  const entry_record& link = image.entries[1];
  // Changes the first byte of the stored target and nothing in the headers, so the archive still
  // opens and the damage shows only once the target is read.
  testing::increment_byte(image.bytes, static_cast<std::size_t>(data_position(link)));
  ASSERT_EQ(open(image.bytes), OK);
  std::string target;
  EXPECT_EQ(arc_link_target(handle(), entries()[1], target), ERR_CRC);
  EXPECT_EQ(arc_link_target(nullptr, entries()[1], target), ERR_INVALID_HANDLE);
}

// An entry "e" whose chain holds `records`, in an archive whose header holds `archive_records`.
std::string archive_with(const std::vector<extension_record>& records,
                         const std::vector<extension_record>& archive_records = {}) {
  // Puts the headers together directly instead of through build_archive, so that a record can
  // carry a payload the writer would not make for it.
  std::string bytes;
  archive_header_fields header;
  header.records = archive_records;
  append_archive_header(header, bytes);
  entry_header_fields entry;
  entry.name = "e";
  entry.records = records;
  append_entry_header(entry, bytes);
  return bytes;
}

// The payload is what follows a record's length and type. It is a std::string because some cases
// hold zero bytes; name becomes the last part of the test's name.
struct foreign_payload {
  const char* name;
  std::string payload;
};

class ForeignLinkRecord : public InstallerRecords,
                          public ::testing::WithParamInterface<foreign_payload> {};

// The type alone does not make a link: the payload has to be exactly the four bytes "link".
// Anything else clears all_known, while the entry itself is still listed.
TEST_P(ForeignLinkRecord, IsSkippedAsUnknown) {
  ASSERT_EQ(open(archive_with({{EXT_LINK, GetParam().payload}})), OK);
  EXPECT_EQ(handle()->all_known, 0);
  ASSERT_EQ(entries().size(), 1u);
  EXPECT_EQ(entries()[0].is_link, 0);
}

// The tag is compared with its case, and a payload that is too long fails just as one that is too
// short: "link" and one more byte is refused like "lin".
INSTANTIATE_TEST_SUITE_P(
    Payloads, ForeignLinkRecord,
    ::testing::Values(foreign_payload{"Empty", ""}, foreign_payload{"OtherTag", "LINK"},
                      foreign_payload{"ShorterTag", "lin"},
                      foreign_payload{"TagAndMore", std::string("link\x01", 5)}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(InstallerRecords, ADirectoryIsNeverALink) {
  std::string bytes;
  append_archive_header({}, bytes);
  entry_header_fields directory;
  // Both records are well formed, so it is the directory record that decides, although the link
  // record comes after it in the chain.
  directory.records = {{EXT_DIR, "d"}, {EXT_LINK, "link"}};
  append_entry_header(directory, bytes);
  ASSERT_EQ(open(bytes), OK);
  EXPECT_EQ(entries()[0].is_dir, 1);
  EXPECT_EQ(entries()[0].is_link, 0);
}

// A target has to hold 1 to 4096 bytes, none of them zero; 4096 passes and 4097 throws. The
// explicit size 3 keeps "b" in the string, which would otherwise end at the zero byte.
TEST(LinkEntry, RefusesWhatNoSystemCouldMake) {
  EXPECT_THROW(build_archive({link_entry("l", "")}), writer_error);
  EXPECT_THROW(build_archive({link_entry("l", std::string("a\0b", 3))}), writer_error);
  EXPECT_THROW(build_archive({link_entry("l", std::string(4097, 'x'))}), writer_error);
  EXPECT_NO_THROW(build_archive({link_entry("l", std::string(4096, 'x'))}));
}

TEST_F(InstallerRecords, CommandReadsBackAsWrittenInUtf8) {
  writer_options options;
  // Sets a codeset other than UTF-8 to show that it does not reach the command, whose bytes are
  // looked for unchanged below.
  options.codeset = CODESET_UCS4;
  options.run_command = "sh install.sh \xE3\x81\x82";
  options.run_in_temporary = true;
  const archive_image image = build_archive(library(), options);
  // The length 0x18 is 24: two length bytes, the type, three for "run", the byte that is 1 here,
  // and the 17 bytes of the command. It is fixed in the literal, so a command of another length
  // needs another value.
  const std::string record = std::string("\x00\x18\xFDrun\x01", 7) + options.run_command;
  EXPECT_NE(image.bytes.find(record), std::string::npos);
  ASSERT_EQ(open(image.bytes), OK);
  EXPECT_EQ(handle()->all_known, 1);
  EXPECT_EQ(handle()->run_command, options.run_command);
  EXPECT_TRUE(handle()->run_in_temporary);
  EXPECT_EQ(entries().size(), 3u);
}

TEST_F(InstallerRecords, NoCommandIsRecordedWithoutOne) {
  const std::string bytes = build_archive(library()).bytes;
  // Looks at the low byte of the two-byte size field. A run record would make the header longer
  // than its fixed size, so equality shows that none was added.
  EXPECT_EQ(static_cast<unsigned char>(bytes[ARCHIVE_HEADER_SIZE_OFFSET + 1]), ARCHIVE_HEADER_SIZE);
  ASSERT_EQ(open(bytes), OK);
  EXPECT_TRUE(handle()->run_command.empty());
  EXPECT_FALSE(handle()->run_in_temporary);
}

class ForeignRunRecord : public InstallerRecords,
                         public ::testing::WithParamInterface<foreign_payload> {};

// A run record that is not ours leaves the command empty and clears all_known, but the entries
// behind the archive header are still read.
TEST_P(ForeignRunRecord, RunsNothing) {
  ASSERT_EQ(open(archive_with({}, {{EXT_RUN, GetParam().payload}})), OK);
  EXPECT_EQ(handle()->all_known, 0);
  EXPECT_TRUE(handle()->run_command.empty());
  EXPECT_EQ(entries().size(), 1u);
}

// "run" alone is refused because the byte between tag and command is missing.
INSTANTIATE_TEST_SUITE_P(
    Payloads, ForeignRunRecord,
    ::testing::Values(foreign_payload{"Empty", ""}, foreign_payload{"TagAlone", "run"},
                      foreign_payload{"OtherTag", std::string("RUN\x00sh", 6)},
                      foreign_payload{"ShorterTag", "ru"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace vorn
