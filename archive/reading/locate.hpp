#pragma once
// Finding the archive inside a file and checking the stub in front of it.
//
// A self-extractor is: stub (S bytes), the stub's CRC-32 (4 bytes,
// big-endian), the archive, and a trailer holding the archive's start S + 4
// (4 bytes, big-endian). A plain archive starts at offset 0 and has neither
// stub CRC nor trailer. The current layout is known by "VORN" two bytes into
// the archive, the legacy layout by "MERVAND" five bytes into its first entry;
// legacy archives may also sit behind a length-prefixed block, with the
// trailer and the length either big- or little-endian.
//
// A signed Windows self-extractor carries a certificate table behind the
// trailer, and two header fields of its stub differ from what was written
// (archive/reading/pe_image): the trailer is looked for before the table, then
// at the end of the file, and the stub CRC matches when it covers every byte or
// when it reads those fields as zero, the form the writer stores. Up to 16 zero
// bytes at the end of the file are looked past.

#include <cstdint>

#include "archive/reading/header_reader.hpp"

namespace vorn {

// Returns the archive's start and sets `legacy`; `trailer_offset` is set when
// the search reaches the trailer, and `archive_end` to where the archive's
// bytes end: the end of the file for a plain archive, else the trailer's
// position. Throws ERR_CORRUPT when nothing matches.
std::uint64_t locate_archive(header_reader& reader, std::uint8_t& legacy,
                             std::uint32_t& trailer_offset, std::int64_t& archive_end);

// True when the CRC-32 stored just before `archive_start` matches the stub's
// bytes. Throws ERR_CORRUPT for a start below 4 or a short read.
bool verify_stub_crc(header_reader& reader, std::uint32_t archive_start);

}  // namespace vorn
