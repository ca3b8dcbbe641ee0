#pragma once
// Damaging a valid archive image one field at a time, so that each malformed
// case of a reader's test is a few lines: build a good image with the writer
// (archive/writing/writer, archive/writing/sfx_assembly), change one thing
// (set_byte, increment_byte, set_be16, set_be32, truncate), and, where only
// that one thing should be wrong, make the checksums agree again (fix_stub_crc,
// fix_entry_crc). Offsets outside the image throw std::out_of_range.

#include <cstddef>
#include <cstdint>
#include <string>

#include "archive/archive.hpp"

namespace vorn::testing {

void set_byte(std::string& image, std::size_t offset, std::uint8_t value);
void increment_byte(std::string& image, std::size_t offset, int delta = 1);
void set_be16(std::string& image, std::size_t offset, std::uint16_t value);
void set_be32(std::string& image, std::size_t offset, std::uint32_t value);
// Little-endian, as the headers of a Windows image hold their fields.
void set_le16(std::string& image, std::size_t offset, std::uint16_t value);
void set_le32(std::string& image, std::size_t offset, std::uint32_t value);
std::uint16_t get_be16(const std::string& image, std::size_t offset);
std::uint32_t get_be32(const std::string& image, std::size_t offset);
// Keeps the first `size` bytes.
void truncate(std::string& image, std::size_t size);

// The absolute offset of a field of an entry header, e.g.
// field_at(image.entries[0], ENTRY_CRC_OFFSET)
// (archive/writing/header_encoding.hpp).
std::size_t field_at(const entry_record& entry, std::size_t field_offset);

// Stores the CRC-32 of the stub that the self-extractor image's trailer
// points behind, in front of the archive.
void fix_stub_crc(std::string& image);
// Stores in the entry's header the CRC-32 of what its data decode to, by the
// codec of its method (std::runtime_error when they do not decode).
void fix_entry_crc(std::string& image, const entry_record& entry);

}  // namespace vorn::testing
