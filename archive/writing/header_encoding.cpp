/*
 * Turns header fields into big-endian bytes appended to a string. The size functions add up what a
 * header will take, and the append functions call them first, because the total size is the first
 * thing written. Both headers end in a chain of extension records, closed by a record size of
 * zero.
 */
#include "archive/writing/header_encoding.hpp"

#include <stdexcept>

#include "archive/layout.hpp"

namespace vorn {
namespace {

constexpr std::size_t RECORD_PREFIX_SIZE = 3;  // u16 size + u8 type

// Counts the records alone; the closing zero is not in this sum.
std::size_t chain_size(const std::vector<extension_record>& records) {
  std::size_t size = 0;
  for (const auto& record : records) size += RECORD_PREFIX_SIZE + record.payload.size();
  return size;
}

void append_chain(const std::vector<extension_record>& records, std::string& out) {
  for (const auto& record : records) {
    // The size includes its own prefix, so a payload of 5 bytes is written as 8, and even an empty
    // record cannot be taken for the closing zero.
    append_be16(out, static_cast<std::uint16_t>(RECORD_PREFIX_SIZE + record.payload.size()));
    out.push_back(static_cast<char>(record.type));
    out += record.payload;
  }
  append_be16(out, 0);
}

// Runs before anything is appended. A name or record is part of the total, so once this passes,
// the later casts to 16 bits lose nothing.
std::uint16_t checked_size(std::size_t size, const char* what) {
  if (size > MAX_HEADER_SIZE) throw std::length_error(std::string(what) + " past 65,535 bytes");
  return static_cast<std::uint16_t>(size);
}

}  // namespace

std::size_t archive_header_size(const archive_header_fields& fields) {
  return ARCHIVE_HEADER_SIZE + chain_size(fields.records);
}

std::size_t entry_header_size(const entry_header_fields& fields) {
  return ENTRY_HEADER_FIXED_SIZE + fields.name.size() + chain_size(fields.records);
}

void append_archive_header(const archive_header_fields& fields, std::string& out) {
  const std::uint16_t size = checked_size(archive_header_size(fields), "archive header");
  append_be16(out, size);
  out.append(CURRENT_MAGIC, sizeof CURRENT_MAGIC - 1);
  out.push_back('\0');  // not interpreted by readers
  out.push_back(static_cast<char>(fields.codeset));
  append_be16(out, fields.word_a);
  append_be16(out, fields.word_b);
  append_chain(fields.records, out);
}

void append_entry_header(const entry_header_fields& fields, std::string& out) {
  const std::uint16_t size = checked_size(entry_header_size(fields), "entry header");
  append_be16(out, size);
  append_entry_data_fields(fields, out);
  out.push_back(static_cast<char>(fields.mtime_prefix));
  append_be32(out, fields.mtime);
  append_be16(out, static_cast<std::uint16_t>(fields.name.size()));
  out += fields.name;
  append_chain(fields.records, out);
}

// Takes 13 bytes (1 + 3 * 4) whatever the values, so the fields can be written over in place.
void append_entry_data_fields(const entry_header_fields& fields, std::string& out) {
  out.push_back(static_cast<char>(fields.method));
  append_be32(out, fields.original_size);
  append_be32(out, fields.compressed_size);
  append_be32(out, fields.crc);
}

void append_be16(std::string& out, std::uint16_t value) {
  out.push_back(static_cast<char>(value >> 8));
  out.push_back(static_cast<char>(value & 0xFF));
}

void append_be32(std::string& out, std::uint32_t value) {
  char bytes[4];
  store_be32(bytes, value);
  out.append(bytes, 4);
}

// The highest byte goes first: 0x01020304 becomes 01 02 03 04. The caller provides the room.
void store_be32(char* at, std::uint32_t value) {
  at[0] = static_cast<char>(value >> 24);
  at[1] = static_cast<char>((value >> 16) & 0xFF);
  at[2] = static_cast<char>((value >> 8) & 0xFF);
  at[3] = static_cast<char>(value & 0xFF);
}

}  // namespace vorn
