// Archives made by the writer, read back by arc_open: the catalogue the
// reader lists is the one the writer reports, field by field, and every
// entry tests good.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "archive/archive.hpp"
#include "archive/result_code.hpp"
#include "archive/writing/sfx_assembly.hpp"
#include "archive/writing/writer.hpp"
#include "tests/support/temp_dir.hpp"

namespace vorn {
namespace {

// Fields are compared one by one instead of as whole records, so a failure shows which field
// differs. EXPECT lets the rest run on after a mismatch, and the trace puts the entry's path into
// each message, since the caller's loop reuses these same lines for the whole catalogue.
void expect_same_entry(const entry_record& read, const entry_record& written) {
  SCOPED_TRACE("entry " + written.dir + "\\" + written.name);
  EXPECT_EQ(read.header_pos, written.header_pos);
  EXPECT_EQ(read.method, written.method);
  EXPECT_EQ(read.original_size, written.original_size);
  EXPECT_EQ(read.compressed_size, written.compressed_size);
  EXPECT_EQ(read.crc, written.crc);
  EXPECT_EQ(read.mtime, written.mtime);
  EXPECT_EQ(read.mtime_prefix, written.mtime_prefix);
  EXPECT_EQ(read.name, written.name);
  EXPECT_EQ(read.is_dir, written.is_dir);
  EXPECT_EQ(read.ext_flags, written.ext_flags);
  EXPECT_EQ(read.header_size, written.header_size);
  EXPECT_EQ(read.dir, written.dir);
  EXPECT_EQ(read.aux_text, written.aux_text);
  EXPECT_EQ(read.atime, written.atime);
  EXPECT_EQ(read.atime_prefix, written.atime_prefix);
  EXPECT_EQ(read.ctime, written.ctime);
  EXPECT_EQ(read.ctime_prefix, written.ctime_prefix);
  EXPECT_EQ(read.attributes, written.attributes);
  EXPECT_EQ(read.permissions, written.permissions);
}

std::string text_bytes(std::size_t size) {
  std::string text;
  while (text.size() < size) text += "round trip line " + std::to_string(text.size() % 1000) + "\n";
  return text.substr(0, size);
}

// Names every code set can hold: ASCII, kana and kanji (U+3042, U+30BD with
// its Shift-JIS trail byte 0x5C, U+6F22).
std::vector<writer_entry> sample_entries() {
  // The third entry sets every optional field used here, with times at unusual values: a negative
  // ctime and the largest signed 32-bit atime. The others leave those fields out, so the reader
  // must also agree about what is absent. An empty file, a short one and one forced to VOR vary
  // the data.
  return {
      directory_entry("top", 1000),
      directory_entry("top\\\xE3\x81\x82", 1001).with_permissions(0700),
      file_entry("top\\\xE3\x81\x82\\\xE3\x82\xBD.txt", text_bytes(100000), 1002)
          .with_ctime(-5)
          .with_atime(0x7FFFFFFF)
          .with_attributes(0x21)
          .with_permissions(0755)
          .with_text("note \xE6\xBC\xA2"),
      file_entry("empty", "", -1),
      file_entry("top\\stored", "not worth compressing"),
      file_entry("top\\forced", "abc").with_method(method_policy::vor),
  };
}

// PrintTo makes googletest show the case's name in messages in place of the raw bytes of the
// struct.
struct round_trip_case {
  const char* name;
  std::uint8_t codeset;
  bool behind_stub;
  friend void PrintTo(const round_trip_case& c, std::ostream* out) { *out << c.name; }
};

class WriterRoundTrip : public ::testing::TestWithParam<round_trip_case> {};

TEST_P(WriterRoundTrip, ReaderListsWhatTheWriterWrote) {
  const round_trip_case& c = GetParam();
  writer_options options;
  options.codeset = c.codeset;
  options.archive_text = "made by \xE3\x81\x82";
  testing::temp_dir dir;
  const std::vector<writer_entry> entries = sample_entries();
  written_archive written;
  // The 4000 bytes of stub stand before the archive, so the reader has to find where it begins;
  // the offset check below compares that place with the one the writer reported.
  if (c.behind_stub) {
    testing::write_file(dir.path() / "stub", std::string(4000, 'S'));
    written = write_sfx_file(dir.internal("archive"), dir.internal("stub"), entries, options);
  } else {
    written = write_archive_file(dir.internal("archive"), entries, options);
  }

  archive_handle* handle = nullptr;
  // Fatal on failure, because the lines below go through the handle.
  ASSERT_EQ(arc_open(&handle, dir.internal("archive"), ARC_READ_ONLY | ARC_DENY_WRITE), OK);
  EXPECT_EQ(handle->archive_offset, written.archive_start);
  EXPECT_EQ(handle->legacy, 0);
  EXPECT_EQ(handle->codeset, c.codeset);
  EXPECT_EQ(handle->header_word_a, 0);
  EXPECT_EQ(handle->header_word_b, 0);
  // Text is given and read back as UTF-8, whichever code set the archive stores it in.
  EXPECT_EQ(handle->aux_text, options.archive_text);
  EXPECT_EQ(handle->all_known, 1);
  // Fatal as well: the loop indexes both catalogues by the same i.
  ASSERT_EQ(handle->entries.size(), written.entries.size());
  for (std::size_t i = 0; i < written.entries.size(); ++i) {
    expect_same_entry(handle->entries[i], written.entries[i]);
    // Directories have no data to test.
    if (!written.entries[i].is_dir) {
      EXPECT_EQ(arc_test(handle, handle->entries[i], nullptr, nullptr), OK) << i;
    }
  }
  EXPECT_EQ(arc_close(handle), OK);
}

// Four code sets without a stub, then UTF-8 and the native one behind it.
INSTANTIATE_TEST_SUITE_P(
    Layouts, WriterRoundTrip,
    ::testing::Values(round_trip_case{"Utf8", CODESET_UTF8, false},
                      round_trip_case{"Ucs4", CODESET_UCS4, false},
                      round_trip_case{"ShiftJis", CODESET_NATIVE, false},
                      round_trip_case{"EucJp", CODESET_EUCJP, false},
                      round_trip_case{"Utf8BehindStub", CODESET_UTF8, true},
                      round_trip_case{"ShiftJisBehindStub", CODESET_NATIVE, true}),
    [](const ::testing::TestParamInfo<round_trip_case>& param) {
      // Becomes the end of the test's name, so it must be unique and made of letters, digits or
      // underscores.
      return std::string(param.param.name);
    });

}  // namespace
}  // namespace vorn
