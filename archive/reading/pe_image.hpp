#pragma once
// What signing changes in a Windows (PE) image, so that a signed
// self-extractor can still be found and its stub checked.
//
// Authenticode signing leaves the image's bytes as they are but for two
// fields of the headers, the checksum of the optional header and the
// certificate table's entry of the data directory (a file position and a
// size, both little-endian), and it appends the certificate table at the
// end of the file, after zero bytes that align it to 8. The trailer then
// stands before that padding instead of at the end of the file, and a CRC-32
// over the stub must read those two fields as zero to match before and after
// signing.
//
// Only the headers are parsed, from the first PE_HEADERS_WINDOW bytes; every
// offset is checked against what was read, so that a file that merely looks
// like a PE image can neither make a read go out of bounds nor be taken for
// one.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace vorn {

// The headers of every image a linker makes fit in its first page.
inline constexpr std::size_t PE_HEADERS_WINDOW = 4096;

struct pe_signing_fields {
  std::uint32_t checksum_offset = 0;           // 4 bytes
  std::uint32_t certificate_entry_offset = 0;  // 8 bytes: position, then size
  std::uint32_t certificate_position = 0;      // as the entry holds them
  std::uint32_t certificate_size = 0;
};

// The fields of the image whose first bytes are `head`; nothing when those
// bytes are not the headers of a PE image that has a certificate table entry.
std::optional<pe_signing_fields> find_pe_signing_fields(std::span<const unsigned char> head);

// Sets to zero the bytes of both fields that lie in `bytes`, the image's
// bytes from its first one on.
void clear_pe_signing_fields(std::span<unsigned char> bytes, const pe_signing_fields& fields);

}  // namespace vorn
