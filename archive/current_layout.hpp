#pragma once
// The current archive layout: an archive header marked "VORN", then entries,
// each an entry header followed directly by the entry's data. All integers
// are big-endian. Written by archive/writer.

#include <cstdint>
#include <string>

#include "archive/archive.hpp"
#include "archive/header_reader.hpp"
#include "archive/result_code.hpp"

namespace vorn {

// Extension record types of the current layout.
inline constexpr std::uint8_t EXT_DIR = 0;
inline constexpr std::uint8_t EXT_CTIME = 1;
inline constexpr std::uint8_t EXT_ATIME = 2;
inline constexpr std::uint8_t EXT_TEXT = 14;
inline constexpr std::uint8_t EXT_ATTRIBUTES = 16;
// A record of our own, which readers that do not know it skip by its size:
// the POSIX permission bits of a file or directory. Its payload names itself,
// so that a record of another writer with the same type is never taken for
// it: the tag "mode", then the bits as a 16-bit value, 0777 at most. Record
// size 9: 00 09 50 6D 6F 64 65 01 ED for 0755.
inline constexpr std::uint8_t EXT_PERMISSIONS = 0x50;
inline constexpr char PERMISSIONS_TAG[] = "mode";
inline constexpr std::uint32_t PERMISSIONS_PAYLOAD_SIZE = sizeof PERMISSIONS_TAG - 1 + 2;

// The magic of the current layout, two bytes into the archive header.
inline constexpr char CURRENT_MAGIC[] = "VORN";
inline constexpr std::uint32_t CURRENT_MAGIC_OFFSET = 2;

// Size of an archive header with an empty extension chain.
inline constexpr std::uint16_t ARCHIVE_HEADER_SIZE = 14;
// Fixed part of an entry header, the chain's terminating 0 included.
inline constexpr std::uint16_t ENTRY_HEADER_FIXED_SIZE = 24;

// Finds the archive, checks the stub and reads the whole catalogue of either
// layout into the handle. Returns false only when the stub CRC differs.
bool read_catalogue(archive_handle& handle);

// Reads one entry header at the reader's position; false when it carried an
// extension record of unknown type.
bool read_entry_header(std::uint8_t codeset, header_reader& reader, entry_record& entry);

// Reads a text of `length` bytes stored in `codeset` and converts it to UTF-8.
void read_coded_string(std::uint8_t codeset, std::uint32_t length, header_reader& reader,
                       std::string& out);

// Walks an extension chain, [u16 size R][u8 type][R - 3 bytes of payload]
// records ended by a 16-bit 0, whose first size has been read already. For
// each record `on_record(type, payload_length)` runs with the reader at the
// payload; it must read or skip the payload. Returns the records' sizes added
// up in 16 bits. A record too small to hold its own size and type is corrupt.
template <typename OnRecord>
std::uint16_t read_extension_chain(header_reader& reader, std::uint16_t record_size,
                                   OnRecord on_record) {
  std::uint16_t total = 0;
  while (record_size != 0) {
    require(record_size >= 3, ERR_CORRUPT);
    std::uint8_t type = 0;
    read_byte(reader, type);
    total = static_cast<std::uint16_t>(total + record_size);
    on_record(type, static_cast<std::uint32_t>(record_size - 3));
    read_be16(reader, record_size);
  }
  return total;
}

}  // namespace vorn
