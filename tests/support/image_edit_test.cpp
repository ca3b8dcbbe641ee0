/*
 * Tests the image editing helpers, first the field writers on a plain 8-byte string, then the CRC
 * repairs on images built by the archive writer. The repair tests make a stored CRC disagree with
 * its data, run the repair and compare the field with the expected value. The last test expects a
 * throw for data that cannot be decoded.
 */
#include "tests/support/image_edit.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "archive/writing/header_encoding.hpp"
#include "archive/writing/sfx_assembly.hpp"
#include "codec/crc32.hpp"

namespace vorn {
namespace {

using testing::field_at;
using testing::get_be32;

// Overshoots by up to a line and cuts back, so the text has exactly `size` bytes.
std::string text_of(std::size_t size) {
  std::string text;
  while (text.size() < size) text += "line " + std::to_string(text.size() % 97) + " of text\n";
  return text.substr(0, size);
}

TEST(ImageEdit, FieldWritesAreBigEndianAndBounded) {
  std::string image(8, '\0');
  testing::set_be16(image, 0, 0x1234);
  testing::set_be32(image, 2, 0x89ABCDEF);
  testing::set_byte(image, 6, 0x7F);
  testing::increment_byte(image, 6);
  // Byte 7 is still zero here, so the step down wraps to 0xFF.
  testing::increment_byte(image, 7, -1);
  EXPECT_EQ(image, std::string("\x12\x34\x89\xAB\xCD\xEF\x80\xFF", 8));
  // Four bytes from offset 5 would need offset 8, one past the end.
  EXPECT_THROW(testing::set_be32(image, 5, 0), std::out_of_range);
  EXPECT_THROW(testing::set_byte(image, 8, 0), std::out_of_range);
  testing::truncate(image, 3);
  EXPECT_EQ(image, std::string("\x12\x34\x89", 3));
  EXPECT_THROW(testing::truncate(image, 4), std::out_of_range);
}

TEST(ImageEdit, FixStubCrcMatchesAChangedStub) {
  archive_image sfx = build_sfx(std::string(300, 'S'), {file_entry("f", "x")});
  // Byte 123 lies in the 300-byte stub, whose CRC stands right behind it at offset 300.
  testing::increment_byte(sfx.bytes, 123);
  EXPECT_NE(get_be32(sfx.bytes, 300), crc32_of(sfx.bytes.data(), 300));
  testing::fix_stub_crc(sfx.bytes);
  EXPECT_EQ(get_be32(sfx.bytes, 300), crc32_of(sfx.bytes.data(), 300));
}

TEST(ImageEdit, FixEntryCrcDecodesTheEntrysData) {
  const std::string text = text_of(50000);
  archive_image image = build_archive(
      {file_entry("stored", "abc").with_method(method_policy::stored), file_entry("vor", text)});
  // Without this check the loop below could pass on stored entries alone.
  ASSERT_EQ(image.entries[1].method, METHOD_VOR);
  for (const entry_record& entry : image.entries) {
    const std::size_t crc_offset = field_at(entry, ENTRY_CRC_OFFSET);
    // Cleared first, so that the old value cannot pass for a repaired one.
    testing::set_be32(image.bytes, crc_offset, 0);
    testing::fix_entry_crc(image.bytes, entry);
    EXPECT_EQ(get_be32(image.bytes, crc_offset), entry.crc) << entry.name;
  }
  // Changed stored data get the CRC of what they now hold.
  testing::set_byte(image.bytes, field_at(image.entries[0], image.entries[0].header_size), 'X');
  testing::fix_entry_crc(image.bytes, image.entries[0]);
  EXPECT_EQ(get_be32(image.bytes, field_at(image.entries[0], ENTRY_CRC_OFFSET)),
            crc32_of("Xbc", 3));
}

TEST(ImageEdit, FixEntryCrcRefusesDataThatDoNotDecode) {
  archive_image image = build_archive({file_entry("vor", text_of(5000))});
  const entry_record& entry = image.entries[0];
  testing::set_be16(image.bytes, field_at(entry, entry.header_size), 0x7FFF);  // block past the data
  // The record keeps its sizes, so the range check passes and the error comes from decoding. An
  // std::out_of_range would not satisfy this, as it derives from std::logic_error.
  EXPECT_THROW(testing::fix_entry_crc(image.bytes, entry), std::runtime_error);
}

}  // namespace
}  // namespace vorn
