/*
 * Reads and writes bytes and 16- or 32-bit fields in an in-memory archive image, and recomputes
 * the CRC of a stub or an entry. Reads and writes are range-checked, directly or through a
 * narrower helper. The CRC functions find their field from the trailer or from an entry record and
 * compute over the bytes as they now stand, so they have to run after the edits they are to cover.
 */
#include "tests/support/image_edit.hpp"

#include <span>
#include <stdexcept>

#include "archive/result_code.hpp"
#include "archive/writing/header_encoding.hpp"
#include "codec/codec.hpp"
#include "codec/crc32.hpp"
#include "codec/methods.hpp"
#include "tests/support/memory_transfer.hpp"

namespace vorn::testing {
namespace {

// Subtracts instead of adding, since offset + count could wrap round and pass. The first test
// keeps the subtraction from going below zero. In an 8-byte image, 4 bytes at offset 5 fail
// because only 3 are left.
void require_range(const std::string& image, std::size_t offset, std::size_t count) {
  if (offset > image.size() || count > image.size() - offset) {
    throw std::out_of_range("offset " + std::to_string(offset) + " outside an image of " +
                            std::to_string(image.size()) + " bytes");
  }
}

}  // namespace

void set_byte(std::string& image, std::size_t offset, std::uint8_t value) {
  require_range(image, offset, 1);
  image[offset] = static_cast<char>(value);
}

void increment_byte(std::string& image, std::size_t offset, int delta) {
  require_range(image, offset, 1);
  // The sum is an int cut back to one byte, so it wraps: 0xFF plus 1 gives 0x00.
  image[offset] = static_cast<char>(static_cast<unsigned char>(image[offset]) + delta);
}

void set_be16(std::string& image, std::size_t offset, std::uint16_t value) {
  require_range(image, offset, 2);
  image[offset] = static_cast<char>(value >> 8);
  image[offset + 1] = static_cast<char>(value & 0xFF);
}

void set_be32(std::string& image, std::size_t offset, std::uint32_t value) {
  require_range(image, offset, 4);
  store_be32(image.data() + offset, value);
}

void set_le16(std::string& image, std::size_t offset, std::uint16_t value) {
  require_range(image, offset, 2);
  image[offset] = static_cast<char>(value & 0xFF);
  image[offset + 1] = static_cast<char>(value >> 8);
}

void set_le32(std::string& image, std::size_t offset, std::uint32_t value) {
  set_le16(image, offset, static_cast<std::uint16_t>(value & 0xFFFF));
  set_le16(image, offset + 2, static_cast<std::uint16_t>(value >> 16));
}

std::uint16_t get_be16(const std::string& image, std::size_t offset) {
  require_range(image, offset, 2);
  return static_cast<std::uint16_t>(static_cast<unsigned char>(image[offset]) << 8 |
                                    static_cast<unsigned char>(image[offset + 1]));
}

std::uint32_t get_be32(const std::string& image, std::size_t offset) {
  return static_cast<std::uint32_t>(get_be16(image, offset)) << 16 | get_be16(image, offset + 2);
}

void truncate(std::string& image, std::size_t size) {
  require_range(image, 0, size);
  image.resize(size);
}

std::size_t field_at(const entry_record& entry, std::size_t field_offset) {
  return static_cast<std::size_t>(entry.header_pos) + field_offset;
}

// Works back from the trailer: with an archive start of 304, the CRC field stands at 300 and
// covers bytes 0 to 299. The range check comes first because image.size() - 4 would wrap on a
// shorter image.
void fix_stub_crc(std::string& image) {
  require_range(image, 0, 4);
  const std::uint32_t archive_start = get_be32(image, image.size() - 4);
  if (archive_start < 4) throw std::out_of_range("the trailer points at no stub");
  const std::size_t stub_size = archive_start - 4;
  require_range(image, stub_size, 4);
  set_be32(image, stub_size, crc32_of(image.data(), static_cast<std::uint32_t>(stub_size)));
}

// Method and sizes come from the record, not from the header bytes in the image, so a header field
// spoiled on purpose does not change what is decoded.
void fix_entry_crc(std::string& image, const entry_record& entry) {
  const std::size_t data_start = field_at(entry, entry.header_size);
  require_range(image, data_start, entry.compressed_size);
  const codec_ops* ops = find_codec_ops(entry.method);
  if (ops == nullptr) throw std::runtime_error("no codec for method " + std::to_string(entry.method));
  memory_transfer transfer(std::span<const std::uint8_t>(
      reinterpret_cast<const std::uint8_t*>(image.data()) + data_start, entry.compressed_size));
  if (transfer.run(*ops) != OK) throw std::runtime_error("the entry's data do not decode");
  set_be32(image, field_at(entry, ENTRY_CRC_OFFSET),
           crc32_of(transfer.output.data(), static_cast<std::uint32_t>(transfer.output.size())));
}

}  // namespace vorn::testing
