#pragma once
// The headers of the current layout as bytes: the archive header, entry headers
// and their extension records, the inverse of archive/reading/current_layout.
// Fields are taken as given (texts already in the archive's code set); what
// goes into them is archive/writing/writer's decision. All integers are
// big-endian.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "archive/layout.hpp"

namespace vorn {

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
