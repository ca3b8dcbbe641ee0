#pragma once
// The legacy archive layout: no archive header, only entries, each an entry
// header carrying "MERVAND" followed directly by the entry's data. Texts are
// in the native code set and end with a NUL; directory paths separate their
// components with the byte 0x01. Built in tests by tests/support/legacy_builder.

#include <cstddef>
#include <cstdint>
#include <string>

#include "archive/archive.hpp"
#include "archive/layout.hpp"
#include "archive/reading/header_reader.hpp"

namespace vorn {

// The method code of a legacy method letter (other bytes stand for themselves).
std::uint8_t legacy_method(std::uint8_t letter);

// Sets the handle's fields that the layout does not record, and the reader
// at the archive's start.
void begin_legacy_catalogue(archive_handle& handle, header_reader& reader);
// As read_current_entries, for the legacy layout.
bool read_legacy_entries(archive_handle& handle, header_reader& reader, std::size_t most);
void read_legacy_entry_header(header_reader& reader, entry_record& entry);
// A NUL-terminated text field of `length` bytes whose only NUL is its last byte.
void read_legacy_string(std::uint32_t length, header_reader& reader, std::string& out);
// The name field; returns true when it marks a directory entry.
bool read_legacy_name(std::uint32_t length, header_reader& reader, std::string& out);

}  // namespace vorn
