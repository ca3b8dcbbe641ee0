#pragma once
// The current archive layout: an archive header marked "VORN", then entries,
// each an entry header followed directly by the entry's data. All integers
// are big-endian. Written by archive/writing/writer.

#include <cstddef>
#include <cstdint>
#include <string>

#include "archive/archive.hpp"
#include "archive/reading/header_reader.hpp"
#include "archive/result_code.hpp"

namespace vorn {

// Reads the archive header at the handle's archive_offset into the handle.
void read_current_archive_header(archive_handle& handle, header_reader& reader);
// Reads up to `most` more entry headers into the handle, each at the end of
// the entry before; false once those up to archive_end are all read.
bool read_current_entries(archive_handle& handle, header_reader& reader, std::size_t most);

// Reads one entry header at the reader's position; false when it carried an
// extension record of unknown type.
bool read_entry_header(std::uint8_t codeset, header_reader& reader, entry_record& entry);

// Reads a text of `length` bytes stored in `codeset` and converts it to UTF-8.
void read_coded_string(std::uint8_t codeset, std::uint32_t length, header_reader& reader,
                       std::string& out);

}  // namespace vorn
