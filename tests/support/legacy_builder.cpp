/*
 * Assembles legacy archives as byte strings, from single extension records through entries to a
 * whole archive, optionally placed behind a stub. The record and entry helpers fill in well-formed
 * values, and legacy_entry_bytes derives each size or CRC that the test left unset from the entry
 * itself. prefixed_legacy_sfx then takes the finished archive and wraps it, appending strictly in
 * file order because its CRC and offsets depend on what has been written so far.
 */
#include "tests/support/legacy_builder.hpp"

#include <stdexcept>
#include <utility>

#include "archive/reading/legacy_layout.hpp"
#include "archive/writing/header_encoding.hpp"
#include "codec/crc32.hpp"

namespace vorn::testing {
namespace {

constexpr std::size_t RECORD_PREFIX_SIZE = 3;  // u16 size + u8 type

void append_le16(std::string& out, std::uint16_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>(value >> 8));
}

void append_le32(std::string& out, std::uint32_t value) {
  append_le16(out, static_cast<std::uint16_t>(value & 0xFFFF));
  append_le16(out, static_cast<std::uint16_t>(value >> 16));
}

std::uint32_t crc_of(std::string_view bytes) {
  return crc32_of(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

}  // namespace

legacy_record legacy_file_name(const std::string& name) { return {LEGACY_EXT_NAME, name + '\0'}; }

// The NULs are added as single chars because a "\0" literal would count as an empty C string and
// add nothing.
legacy_record legacy_dir_name(const std::string& name) {
  return {LEGACY_EXT_NAME, name + '\0' + '\0'};
}

// The directory "a\b" becomes the bytes 61 01 62 00.
legacy_record legacy_dir(const std::string& dir) {
  std::string payload = dir;
  for (char& c : payload) {
    if (c == '\\') c = '\x01';
  }
  return {LEGACY_EXT_DIR, payload + '\0'};
}

legacy_record legacy_text(const std::string& text) { return {LEGACY_EXT_TEXT, text + '\0'}; }

legacy_entry legacy_file(const std::string& name, std::string data) {
  legacy_entry entry;
  entry.data = std::move(data);
  entry.records.push_back(legacy_file_name(name));
  return entry;
}

legacy_entry legacy_directory(const std::string& name) {
  legacy_entry entry;
  entry.records.push_back(legacy_dir_name(name));
  return entry;
}

// The size adds the records to the fixed part, which already includes the two zero bytes that end
// the chain. A file named "a.txt" has a 6-byte payload and a 9-byte record, so its header takes 33
// + 9 = 42 bytes. The limit applies to this true size even when header_size is overridden.
std::string legacy_entry_bytes(const legacy_entry& entry) {
  std::size_t true_size = LEGACY_HEADER_FIXED_SIZE;
  for (const auto& record : entry.records) true_size += RECORD_PREFIX_SIZE + record.payload.size();
  if (true_size > MAX_HEADER_SIZE) throw std::length_error("legacy header past 65,535 bytes");
  const auto data_size = static_cast<std::uint32_t>(entry.data.size());
  const char skipped = static_cast<char>(entry.skipped);

  std::string out;
  out.push_back(static_cast<char>(entry.method_letter));                   //  0 method letter
  out.push_back(skipped);                                                  //  1
  append_be16(out, entry.header_size.value_or(                             //  2 header size
                       static_cast<std::uint16_t>(true_size)));
  out.push_back(skipped);                                                  //  4
  // The subtraction drops the literal's closing NUL, so the 7 magic bytes end at offset 11.
  out.append(LEGACY_MAGIC, sizeof LEGACY_MAGIC - 1);                       //  5 magic
  out.push_back(skipped);                                                  // 12
  append_be32(out, entry.compressed_size.value_or(data_size));             // 13 compressed size
  // The defaults here and for the CRC describe stored data. An entry with compressed data needs
  // original_size and crc set by the test.
  append_be32(out, entry.original_size.value_or(data_size));               // 17 original size
  append_be32(out, static_cast<std::uint32_t>(entry.mtime));               // 21 mtime
  out.push_back(skipped);                                                  // 25
  append_be32(out, entry.crc.value_or(crc_of(entry.data)));                // 26 CRC-32
  out.push_back(skipped);                                                  // 30
  for (const auto& record : entry.records) {                               // 31 chain
    // A record's size counts its own 3-byte prefix as well as the payload.
    append_be16(out, static_cast<std::uint16_t>(RECORD_PREFIX_SIZE + record.payload.size()));
    out.push_back(static_cast<char>(record.type));
    out += record.payload;
  }
  append_be16(out, 0);                                                     // end of the chain
  return out + entry.data;
}

std::string legacy_archive(const std::vector<legacy_entry>& entries) {
  std::string out;
  for (const auto& entry : entries) out += legacy_entry_bytes(entry);
  return out;
}

// With a 100-byte stub and 5 filler bytes, L is 8 and stands at 100, the filler fills 102 to 106,
// the CRC 107 to 110, and the archive starts at 111, which is 100 + 8 + 3.
prefixed_sfx prefixed_legacy_sfx(std::string_view stub, std::size_t filler_size,
                                 std::string_view archive, byte_order order) {
  // L counts its own 2 bytes, the filler and the first byte of the stub CRC.
  const std::size_t length = filler_size + 3;
  if (length > 0xFFFF) throw std::length_error("prefix block past 65,535 bytes");
  const auto block = static_cast<std::uint32_t>(stub.size());
  const bool big = order == byte_order::big_endian;

  std::string out(stub);
  if (big) {
    append_be16(out, static_cast<std::uint16_t>(length));
  } else {
    append_le16(out, static_cast<std::uint16_t>(length));
  }
  out.append(filler_size, 'p');
  // The argument is computed before the append, so the CRC does not cover itself.
  append_be32(out, crc_of(out));  // the stub CRC covers the block too
  const auto archive_start = static_cast<std::uint32_t>(out.size());
  out += archive;
  if (big) {
    // The trailer holds the offset of the length block, not the archive start, which is handed
    // back separately.
    append_be32(out, block);
  } else {
    append_le32(out, block);
  }
  return {out, archive_start};
}

}  // namespace vorn::testing
