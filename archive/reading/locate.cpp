#include "archive/reading/locate.hpp"

#include <cstring>
#include <optional>
#include <vector>

#include "archive/layout.hpp"
#include "archive/reading/pe_image.hpp"
#include "archive/result_code.hpp"
#include "codec/crc32.hpp"

namespace vorn {
namespace {

constexpr std::uint32_t STUB_CRC_SIZE = 4;
constexpr std::uint32_t TRAILER_SIZE = 4;
constexpr std::uint32_t STUB_CHUNK = 65536;
// Signing aligns the certificate table to 8 bytes with zeros.
constexpr std::int64_t MAX_CERTIFICATE_PADDING = 7;
// Zero bytes looked past at the end of the file.
constexpr std::int64_t MAX_APPENDED_ZEROS = 16;

// True when exactly the magic's bytes stand at `position`. A short read, a
// position past the end or a failed seek is simply no match.
template <std::size_t N>
bool probe(header_reader& reader, std::uint32_t position, const char (&magic)[N]) {
  constexpr std::size_t length = N - 1;
  char buffer[8] = {};
  if (!reader.seek(position)) return false;
  return reader.read(buffer, length) == length && std::memcmp(buffer, magic, length) == 0;
}

std::uint32_t reverse_bytes(std::uint32_t value) {
  return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}

struct arrangement {
  std::uint32_t start;
  std::uint8_t legacy;
};

// The archive that the trailer value `trailer` leads to, if any arrangement
// matches there. All sums are 32-bit, wrapping as the stored values are.
std::optional<arrangement> behind_trailer(header_reader& reader, std::uint32_t trailer) {
  if (probe(reader, static_cast<std::uint32_t>(trailer + ARCHIVE_MAGIC_OFFSET), CURRENT_MAGIC)) return arrangement{trailer, 0};
  if (probe(reader, trailer + LEGACY_MAGIC_OFFSET, LEGACY_MAGIC)) return arrangement{trailer, 1};

  // Prefixed: a big-endian 16-bit length at the trailer's position; bytes
  // that are not there count as zero.
  unsigned char prefix[2] = {};
  if (reader.seek(trailer)) reader.read(prefix, 2);
  const std::uint32_t prefix_length = static_cast<std::uint32_t>(prefix[0] << 8 | prefix[1]);
  const std::uint32_t prefixed_start = trailer + prefix_length + 3;
  if (probe(reader, prefixed_start + LEGACY_MAGIC_OFFSET, LEGACY_MAGIC)) {
    return arrangement{prefixed_start, 1};
  }

  // The same with the trailer and the length stored little-endian; here the
  // length must be there.
  const std::uint32_t reversed_trailer = reverse_bytes(trailer);
  unsigned char stored[2] = {};
  if (!reader.seek(reversed_trailer) || reader.read(stored, 2) != 2) return std::nullopt;
  const auto reversed_length = static_cast<std::uint32_t>(stored[1] << 8 | stored[0]);
  const std::uint32_t reversed_start = reversed_trailer + reversed_length + 3;
  if (probe(reader, reversed_start + LEGACY_MAGIC_OFFSET, LEGACY_MAGIC)) {
    return arrangement{reversed_start, 1};
  }
  return std::nullopt;
}

// How many of the `most` (at most MAX_APPENDED_ZEROS) bytes before `end`
// are zero, counted from `end` back to the first that is not.
std::int64_t zeros_before(header_reader& reader, std::int64_t end, std::int64_t most) {
  const std::int64_t before = end < most ? end : most;
  unsigned char bytes[MAX_APPENDED_ZEROS] = {};
  const auto got = static_cast<std::int64_t>(
      reader.seek(end - before) ? reader.read(bytes, static_cast<std::size_t>(before)) : 0);
  std::int64_t zeros = 0;
  while (zeros < got && bytes[got - 1 - zeros] == 0) ++zeros;
  return zeros;
}

// Where the trailer may end, in the order tried. First, when a PE image's
// certificate table ends the file (or ends where the zeros at its end
// begin), the table's position less the zero bytes that may pad in front
// of it, the most (up to 7) first: a trailer is seldom made of zeros at its
// end (a stub of a multiple of 512 bytes puts 04 last), so the longest run
// of zeros is the padding itself. Then the end of the file, and the end
// less each count of the zero bytes there, up to 16, which a copy or a
// transfer in blocks may have added; an edited certificate entry that
// points at no table leaves the trailer there.
std::vector<std::int64_t> trailer_ends(header_reader& reader, std::int64_t file_size) {
  const std::int64_t appended = zeros_before(reader, file_size, MAX_APPENDED_ZEROS);
  std::vector<std::int64_t> ends;
  unsigned char head[PE_HEADERS_WINDOW];
  const std::size_t head_size = reader.seek(0) ? reader.read(head, sizeof head) : 0;
  const auto fields = find_pe_signing_fields({head, head_size});
  if (fields && fields->certificate_size != 0) {
    const std::int64_t table = fields->certificate_position;
    const std::int64_t table_end = table + fields->certificate_size;
    if (table_end <= file_size && table_end >= file_size - appended) {
      for (std::int64_t count = zeros_before(reader, table, MAX_CERTIFICATE_PADDING); count >= 0;
           --count) {
        if (table - count >= TRAILER_SIZE) ends.push_back(table - count);
      }
    }
  }
  for (std::int64_t count = 0; count <= appended; ++count) {
    if (file_size - count >= TRAILER_SIZE) ends.push_back(file_size - count);
  }
  return ends;
}

}  // namespace

std::uint64_t locate_archive(header_reader& reader, std::uint8_t& legacy,
                             std::uint32_t& trailer_offset, std::int64_t& archive_end) {
  file_status status;
  require(reader.file().stat(status) == 0, ERR_CORRUPT);
  if (probe(reader, ARCHIVE_MAGIC_OFFSET, CURRENT_MAGIC)) {
    legacy = 0;
    archive_end = status.size;
    return 0;
  }
  if (probe(reader, LEGACY_MAGIC_OFFSET, LEGACY_MAGIC)) {
    legacy = 1;
    archive_end = status.size;
    return 0;
  }

  for (const std::int64_t end : trailer_ends(reader, status.size)) {
    require(reader.seek(end - TRAILER_SIZE), ERR_CORRUPT);
    std::uint32_t trailer = 0;
    read_be32(reader, trailer);
    trailer_offset = trailer;
    const auto found = behind_trailer(reader, trailer);
    // An archive lies before its trailer; one whose start wraps round to 0
    // has no stub, and so no trailer either.
    if (found && found->start <= end - TRAILER_SIZE) {
      legacy = found->legacy;
      archive_end = found->start == 0 ? status.size : end - TRAILER_SIZE;
      return found->start;
    }
  }
  throw vorn_error(ERR_CORRUPT);
}

// Both forms of the CRC run over the stub at once: of every byte, and of the
// bytes with the PE signing fields as zero, which signing does not change.
bool verify_stub_crc(header_reader& reader, std::uint32_t archive_start) {
  require(archive_start >= STUB_CRC_SIZE, ERR_CORRUPT);
  std::uint32_t left = archive_start - STUB_CRC_SIZE;
  reader.seek(0);
  std::uint32_t every_byte;
  std::uint32_t unsigned_form;
  crc32_init(every_byte);
  crc32_init(unsigned_form);
  std::vector<unsigned char> chunk(STUB_CHUNK);
  std::optional<pe_signing_fields> fields;
  for (bool first = true; left > 0; first = false) {
    const std::uint32_t size = left < STUB_CHUNK ? left : STUB_CHUNK;
    read_exact(reader, chunk.data(), size);
    crc32_update(every_byte, chunk.data(), size);
    // The headers lie in the first chunk, which holds at least as much of the
    // stub as the writer looked at.
    if (first) fields = find_pe_signing_fields({chunk.data(), size});
    if (fields) {
      if (first) clear_pe_signing_fields({chunk.data(), size}, *fields);
      crc32_update(unsigned_form, chunk.data(), size);
    }
    left -= size;
  }
  std::uint32_t stored = 0;
  read_be32(reader, stored);
  return stored == ~every_byte || (fields && stored == ~unsigned_form);
}

}  // namespace vorn
