// The permission record, a record of our own: read back as written; skipped
// by a reader that does not know it exactly as any unknown record is, with
// nothing else of the archive changed; and a record of another writer that
// has the same type is never taken for it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/archive.hpp"
#include "archive/reading/current_layout.hpp"
#include "archive/result_code.hpp"
#include "archive/writing/header_encoding.hpp"
#include "archive/writing/writer.hpp"
#include "tests/support/image_edit.hpp"
#include "tests/support/opened_image.hpp"

namespace vorn {
namespace {

class PermissionsRecord : public ::testing::Test {
 protected:
  int open(const std::string& bytes) { return image_.open(bytes, ARC_READ_ONLY); }
  const std::vector<entry_record>& entries() const { return image_.entries(); }
  archive_handle* handle() const { return image_.handle(); }

  testing::opened_image image_;
};

const std::string PERMISSIONS_0755("\x00\x09\x50mode\x01\xED", 9);

std::vector<writer_entry> installer() {
  return {file_entry("install.sh", "#!/bin/sh\n", 10).with_permissions(0755),
          directory_entry("private", 11).with_permissions(0700),
          file_entry("private\\key", std::string(3000, 'k'), 12)
              .with_permissions(0640)
              .with_attributes(ATTRIBUTE_READ_ONLY)};
}

TEST_F(PermissionsRecord, ReadsBackAsWritten) {
  const archive_image image = build_archive(installer());
  // The record as it stands in the first entry's header, after the name.
  EXPECT_NE(image.bytes.find(PERMISSIONS_0755), std::string::npos);
  ASSERT_EQ(open(image.bytes), OK);
  EXPECT_EQ(handle()->all_known, 1);
  const std::uint16_t expected[] = {0755, 0700, 0640};
  ASSERT_EQ(entries().size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(entries()[i].ext_flags & HAS_PERMISSIONS, HAS_PERMISSIONS) << i;
    EXPECT_EQ(entries()[i].permissions, expected[i]) << i;
  }
  EXPECT_EQ(entries()[2].ext_flags, HAS_ATTRIBUTES | HAS_PERMISSIONS);
}

// Another record type that no reader knows stands for a reader that does not
// know ours: every unknown type takes the same path. The catalogue is then
// the same but for the bits, and every entry still decodes.
TEST_F(PermissionsRecord, AReaderThatDoesNotKnowItSkipsIt) {
  const archive_image image = build_archive(installer());
  std::string unknown = image.bytes;
  for (std::size_t at = 0; (at = unknown.find("\x50mode", at)) != std::string::npos; ++at) {
    testing::set_byte(unknown, at, 7);
  }
  ASSERT_EQ(open(unknown), OK);
  EXPECT_EQ(handle()->all_known, 0);
  ASSERT_EQ(entries().size(), image.entries.size());
  for (std::size_t i = 0; i < entries().size(); ++i) {
    const entry_record& read = entries()[i];
    const entry_record& written = image.entries[i];
    EXPECT_EQ(read.header_pos, written.header_pos);
    EXPECT_EQ(read.header_size, written.header_size);
    EXPECT_EQ(read.name, written.name);
    EXPECT_EQ(read.dir, written.dir);
    EXPECT_EQ(read.is_dir, written.is_dir);
    EXPECT_EQ(read.mtime, written.mtime);
    EXPECT_EQ(read.attributes, written.attributes);
    EXPECT_EQ(read.ext_flags, written.ext_flags & ~HAS_PERMISSIONS);
    EXPECT_EQ(read.permissions, 0);
    EXPECT_EQ(arc_test(handle(), read, nullptr, nullptr), OK) << read.name;
  }
}

TEST_F(PermissionsRecord, BitsBeyond0777AreNeverTaken) {
  std::string image = build_archive({file_entry("a", "a").with_permissions(0755)}).bytes;
  const std::size_t bits = image.find(PERMISSIONS_0755) + 7;
  testing::set_be16(image, bits, 0xFFFF);
  ASSERT_EQ(open(image), OK);
  EXPECT_EQ(entries()[0].permissions, 0777);
  EXPECT_THROW(build_archive({file_entry("a", "a").with_permissions(04755)}), writer_error);
  EXPECT_THROW(build_archive({directory_entry("d").with_permissions(01777)}), writer_error);
}

// A directory entry "d" whose chain holds an EXT_PERMISSIONS record with
// `payload`, as another writer might have made it.
std::string archive_with_record(const std::string& payload) {
  std::string bytes;
  append_archive_header({}, bytes);
  entry_header_fields directory;
  directory.records = {{EXT_DIR, "d"}, {EXT_PERMISSIONS, payload}};
  append_entry_header(directory, bytes);
  return bytes;
}

struct foreign_payload {
  const char* name;
  std::string payload;
};

class ForeignRecordOfTheSameType : public PermissionsRecord,
                                   public ::testing::WithParamInterface<foreign_payload> {};

TEST_P(ForeignRecordOfTheSameType, IsSkippedAsUnknown) {
  ASSERT_EQ(open(archive_with_record(GetParam().payload)), OK);
  EXPECT_EQ(handle()->all_known, 0);
  ASSERT_EQ(entries().size(), 1u);
  EXPECT_EQ(entries()[0].name, "d");
  EXPECT_EQ(entries()[0].ext_flags, 0);
  EXPECT_EQ(entries()[0].permissions, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Payloads, ForeignRecordOfTheSameType,
    ::testing::Values(foreign_payload{"Empty", ""},
                      foreign_payload{"BitsWithoutTag", std::string("\x01\xED", 2)},
                      foreign_payload{"TagAndOneByte", std::string("mode\x01", 5)},
                      foreign_payload{"TagAndThreeBytes", std::string("mode\x01\xED\x00", 7)},
                      foreign_payload{"OtherTag", std::string("MODE\x01\xED", 6)},
                      foreign_payload{"ShorterTag", std::string("mod\0\x01\xED", 6)},
                      foreign_payload{"Long", std::string(200, 'x')}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(PermissionsRecord, OursInTheSameChainIsRead) {
  ASSERT_EQ(open(archive_with_record(std::string("mode\x01\xC0", 6))), OK);
  EXPECT_EQ(handle()->all_known, 1);
  EXPECT_EQ(entries()[0].ext_flags, HAS_PERMISSIONS);
  EXPECT_EQ(entries()[0].permissions, 0700);
}

}  // namespace
}  // namespace vorn
