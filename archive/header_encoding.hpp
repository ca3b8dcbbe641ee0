#pragma once
// The headers of the current layout as bytes: the archive header, entry
// headers and their extension records, the inverse of archive/current_layout.
// Fields are taken as given (texts already in the archive's code set); what
// goes into them is archive/writer's decision. All integers are big-endian.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vorn {

// Where the fixed fields of an entry header stand, from its first byte.
inline constexpr std::size_t ENTRY_HEADER_SIZE_OFFSET = 0;
inline constexpr std::size_t ENTRY_METHOD_OFFSET = 2;
inline constexpr std::size_t ENTRY_ORIGINAL_SIZE_OFFSET = 3;
inline constexpr std::size_t ENTRY_COMPRESSED_SIZE_OFFSET = 7;
inline constexpr std::size_t ENTRY_CRC_OFFSET = 11;
inline constexpr std::size_t ENTRY_MTIME_PREFIX_OFFSET = 15;
inline constexpr std::size_t ENTRY_MTIME_OFFSET = 16;
inline constexpr std::size_t ENTRY_NAME_LENGTH_OFFSET = 20;
inline constexpr std::size_t ENTRY_NAME_OFFSET = 22;

// Where the fixed fields of the archive header stand, from the archive start.
inline constexpr std::size_t ARCHIVE_HEADER_SIZE_OFFSET = 0;
inline constexpr std::size_t ARCHIVE_MAGIC_OFFSET = 2;
inline constexpr std::size_t ARCHIVE_CODESET_OFFSET = 7;
inline constexpr std::size_t ARCHIVE_WORD_A_OFFSET = 8;
inline constexpr std::size_t ARCHIVE_WORD_B_OFFSET = 10;
inline constexpr std::size_t ARCHIVE_CHAIN_OFFSET = 12;

// Every header carries its own size in 16 bits.
inline constexpr std::size_t MAX_HEADER_SIZE = 0xFFFF;

// One record of an extension chain: [u16 size][u8 type][payload].
struct extension_record {
  std::uint8_t type = 0;
  std::string payload;
};

struct archive_header_fields {
  std::uint8_t codeset = 1;
  std::uint16_t word_a = 0;
  std::uint16_t word_b = 0;
  std::vector<extension_record> records;
};

struct entry_header_fields {
  std::uint8_t method = 0;
  std::uint32_t original_size = 0;
  std::uint32_t compressed_size = 0;
  std::uint32_t crc = 0;
  std::uint8_t mtime_prefix = 0;
  std::uint32_t mtime = 0;
  std::string name;  // in the archive's code set; empty for a directory entry
  std::vector<extension_record> records;
};

// The encoded sizes, which may exceed MAX_HEADER_SIZE; nothing is encoded.
std::size_t archive_header_size(const archive_header_fields& fields);
std::size_t entry_header_size(const entry_header_fields& fields);

// Append the encoded header to `out`. A header larger than MAX_HEADER_SIZE
// has no encoding: std::length_error, with `out` unchanged.
void append_archive_header(const archive_header_fields& fields, std::string& out);
void append_entry_header(const entry_header_fields& fields, std::string& out);
// The fields known only once the data are written (method, both sizes and
// the CRC), as they stand from ENTRY_METHOD_OFFSET on.
void append_entry_data_fields(const entry_header_fields& fields, std::string& out);

void append_be16(std::string& out, std::uint16_t value);
void append_be32(std::string& out, std::uint32_t value);
// Writes a big-endian value over the 4 bytes at `at`.
void store_be32(char* at, std::uint32_t value);

}  // namespace vorn
