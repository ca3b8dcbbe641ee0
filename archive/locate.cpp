#include "archive/locate.hpp"

#include <cstring>
#include <vector>

#include "archive/current_layout.hpp"
#include "archive/legacy_layout.hpp"
#include "archive/result_code.hpp"
#include "codec/crc32.hpp"

namespace vorn {
namespace {

constexpr std::uint32_t STUB_CRC_SIZE = 4;
constexpr std::uint32_t STUB_CHUNK = 65536;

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

}  // namespace

std::uint64_t locate_archive(header_reader& reader, std::uint8_t& legacy,
                             std::uint32_t& trailer_offset) {
  if (probe(reader, CURRENT_MAGIC_OFFSET, CURRENT_MAGIC)) {
    legacy = 0;
    return 0;
  }
  if (probe(reader, LEGACY_MAGIC_OFFSET, LEGACY_MAGIC)) {
    legacy = 1;
    return 0;
  }

  file_status status;
  require(reader.file().stat(status) == 0, ERR_CORRUPT);
  require(reader.seek(status.size - 4), ERR_CORRUPT);
  std::uint32_t trailer = 0;
  read_be32(reader, trailer);
  trailer_offset = trailer;

  // All sums below are 32-bit, wrapping as the stored values are.
  if (probe(reader, trailer + CURRENT_MAGIC_OFFSET, CURRENT_MAGIC)) {
    legacy = 0;
    return trailer;
  }
  if (probe(reader, trailer + LEGACY_MAGIC_OFFSET, LEGACY_MAGIC)) {
    legacy = 1;
    return trailer;
  }

  // Prefixed: a big-endian 16-bit length at the trailer's position; bytes
  // that are not there count as zero.
  unsigned char prefix[2] = {};
  if (reader.seek(trailer)) reader.read(prefix, 2);
  const std::uint32_t prefix_length = static_cast<std::uint32_t>(prefix[0] << 8 | prefix[1]);
  const std::uint32_t prefixed_start = trailer + prefix_length + 3;
  if (probe(reader, prefixed_start + LEGACY_MAGIC_OFFSET, LEGACY_MAGIC)) {
    legacy = 1;
    return prefixed_start;
  }

  // The same with the trailer and the length stored little-endian.
  const std::uint32_t reversed_trailer = reverse_bytes(trailer);
  require(reader.seek(reversed_trailer), ERR_CORRUPT);
  std::uint16_t stored_length = 0;
  read_be16(reader, stored_length);
  const auto reversed_length =
      static_cast<std::uint32_t>(((stored_length & 0xFFu) << 8) | (stored_length >> 8));
  const std::uint32_t reversed_start = reversed_trailer + reversed_length + 3;
  if (probe(reader, reversed_start + LEGACY_MAGIC_OFFSET, LEGACY_MAGIC)) {
    legacy = 1;
    return reversed_start;
  }
  throw vorn_error(ERR_CORRUPT);
}

bool verify_stub_crc(header_reader& reader, std::uint32_t archive_start) {
  require(archive_start >= STUB_CRC_SIZE, ERR_CORRUPT);
  std::uint32_t left = archive_start - STUB_CRC_SIZE;
  reader.seek(0);
  std::uint32_t crc_register;
  crc32_init(crc_register);
  std::vector<unsigned char> chunk(STUB_CHUNK);
  while (left > 0) {
    const std::uint32_t size = left < STUB_CHUNK ? left : STUB_CHUNK;
    read_exact(reader, chunk.data(), size);
    crc32_update(crc_register, chunk.data(), size);
    left -= size;
  }
  std::uint32_t stored = 0;
  read_be32(reader, stored);
  return stored == ~crc_register;
}

}  // namespace vorn
