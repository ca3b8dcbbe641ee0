/*
 * Reads a catalogue that is just a run of headers, each followed by its entry's data.
 * begin_legacy_catalogue puts the reader at the start; read_legacy_entries can then be called
 * batch after batch, as the reader's position carries over between calls. A header is a row of
 * fixed fields and then an extension chain with the name, directory and text, and it is accepted
 * only if its stored size agrees with what was read.
 */
#include "archive/reading/legacy_layout.hpp"

#include <algorithm>
#include <cstring>

#include "archive/result_code.hpp"
#include "platform/text.hpp"

namespace vorn {
namespace {

constexpr char LEGACY_DIR_SEPARATOR = '\x01';

// Reads a text field of `length` bytes; the C-string length is where the
// first NUL stands (all of it when there is none).
std::string read_field(std::uint32_t length, header_reader& reader, std::size_t& c_length) {
  // Both callers compare with length - 1, which would wrap round for a length of 0.
  require(length != 0, ERR_CORRUPT);
  std::string bytes(length, '\0');
  read_exact(reader, bytes.data(), length);
  c_length = std::min<std::size_t>(std::strlen(bytes.c_str()), length);
  return bytes;
}

}  // namespace

std::uint8_t legacy_method(std::uint8_t letter) {
  switch (letter) {
    case 'B': return 1;
    case 'C': return 3;
    case 'D': return 4;
    case 'E': return 6;
    case 'N': return 0;
    default: return letter;
  }
}

void read_legacy_string(std::uint32_t length, header_reader& reader, std::string& out) {
  std::size_t c_length = 0;
  const std::string bytes = read_field(length, reader, c_length);
  // The first NUL must be the last byte: "abcd" and its NUL have length 5 and c_length 4.
  require(c_length == length - 1, ERR_CORRUPT);
  codeset_to_utf8(CODESET_NATIVE, bytes.substr(0, c_length), out);
}

bool read_legacy_name(std::uint32_t length, header_reader& reader, std::string& out) {
  std::size_t c_length = 0;
  const std::string bytes = read_field(length, reader, c_length);
  codeset_to_utf8(CODESET_NATIVE, bytes.substr(0, c_length), out);
  // A file's name has its first NUL in the last byte. "abc" with two NULs has length 5 and gives 3
  // against 4, which marks a directory; so does a field without a NUL, 5 against 4.
  return c_length != length - 1;
}

void read_legacy_entry_header(header_reader& reader, entry_record& entry) {
  entry.header_pos = reader.position();
  entry.mtime_prefix = 0;
  std::uint8_t skipped = 0;
  std::uint16_t stored_size = 0;
  char magic[7];
  std::uint32_t mtime = 0;
  read_byte(reader, entry.method);
  read_byte(reader, skipped);
  read_be16(reader, stored_size);
  read_byte(reader, skipped);
  read_exact(reader, magic, sizeof magic);
  read_byte(reader, skipped);
  read_be32(reader, entry.compressed_size);
  read_be32(reader, entry.original_size);
  read_be32(reader, mtime);
  entry.mtime = static_cast<std::int32_t>(mtime);
  read_byte(reader, skipped);
  read_be32(reader, entry.crc);
  read_byte(reader, skipped);
  entry.method = legacy_method(entry.method);

  std::uint16_t record_size = 0;
  read_be16(reader, record_size);
  entry.name.clear();
  entry.dir.clear();
  entry.aux_text.clear();
  entry.ext_flags = 0;
  entry.is_dir = 0;
  const std::uint16_t records_size =
      read_extension_chain(reader, record_size, [&](std::uint8_t type, std::uint32_t payload) {
        switch (type) {
          case LEGACY_EXT_NAME:
            entry.is_dir = read_legacy_name(payload, reader, entry.name) ? 1 : 0;
            break;
          case LEGACY_EXT_DIR:
            read_legacy_string(payload, reader, entry.dir);
            // Done after the conversion: in UTF-8 the byte 0x01 is never part of a longer
            // character, so only separators change.
            std::replace(entry.dir.begin(), entry.dir.end(), LEGACY_DIR_SEPARATOR, '\\');
            break;
          case LEGACY_EXT_TEXT:
            read_legacy_string(payload, reader, entry.aux_text);
            break;
          default:
            reader.skip(payload);
            break;
        }
      });
  // The sum is cut to 16 bits like the stored size, so the two are compared modulo 65536.
  const auto running_size = static_cast<std::uint16_t>(LEGACY_HEADER_FIXED_SIZE + records_size);
  require(running_size == stored_size, ERR_CORRUPT);
  entry.header_size = running_size;
  // Catches a chain without a name record as well as a name that starts with its NUL.
  require(!entry.name.empty(), ERR_CORRUPT);
}

void begin_legacy_catalogue(archive_handle& handle, header_reader& reader) {
  reader.seek(static_cast<std::int64_t>(handle.archive_offset));
  handle.all_known = 1;
  handle.codeset = CODESET_NATIVE;
  handle.header_word_a = 0;
  handle.header_word_b = 0;
}

// The first entry is read wherever the archive is said to end.
bool read_legacy_entries(archive_handle& handle, header_reader& reader, std::size_t most) {
  for (std::size_t read = 0; read < most; ++read) {
    if (!handle.entries.empty() && reader.position() >= handle.archive_end) return false;
    entry_record entry;
    read_legacy_entry_header(reader, entry);
    // Added only once its header was read whole; a header that throws leaves the entries before it
    // in place.
    handle.entries.push_back(std::move(entry));
    // The data are passed over unread. A size that reaches beyond the archive's end shows only in
    // the position, and the next check stops there.
    reader.skip(handle.entries.back().compressed_size);
  }
  return reader.position() < handle.archive_end;
}

}  // namespace vorn
