// Slicing-by-16: table k holds the CRC of a byte followed by k zero bytes, so
// sixteen input bytes fold into the register with sixteen independent
// lookups per step instead of a chain of sixteen. Table 0 is the classic
// byte-at-a-time table, which also finishes the tail.

#include "codec/crc32.hpp"

#include <array>
#include <cstddef>

namespace vorn {
namespace {

constexpr std::size_t SLICES = 16;
using crc_tables = std::array<std::array<std::uint32_t, 256>, SLICES>;

constexpr crc_tables make_tables() {
  crc_tables tables{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t value = i;
    for (int bit = 0; bit < 8; ++bit) {
      value = (value & 1u) ? (value >> 1) ^ CRC32_POLYNOMIAL : value >> 1;
    }
    tables[0][i] = value;
  }
  for (std::size_t k = 1; k < SLICES; ++k) {
    for (std::size_t i = 0; i < 256; ++i) {
      const std::uint32_t previous = tables[k - 1][i];
      tables[k][i] = (previous >> 8) ^ tables[0][previous & 0xFFu];
    }
  }
  return tables;
}

constexpr crc_tables tables = make_tables();
static_assert(tables[0][1] == 0x77073096u && tables[0][255] == 0x2D02EF8Du);

inline std::uint32_t load_le32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

inline std::uint32_t lookup(std::size_t table, std::uint32_t word, int shift) {
  return tables[table][(word >> shift) & 0xFFu];
}

}  // namespace

void crc32_update(std::uint32_t& crc_register, const void* data, std::uint32_t length) {
  const auto* p = static_cast<const unsigned char*>(data);
  std::uint32_t crc = crc_register;
  while (length >= SLICES) {
    const std::uint32_t w0 = load_le32(p) ^ crc;
    const std::uint32_t w1 = load_le32(p + 4);
    const std::uint32_t w2 = load_le32(p + 8);
    const std::uint32_t w3 = load_le32(p + 12);
    crc = lookup(15, w0, 0) ^ lookup(14, w0, 8) ^ lookup(13, w0, 16) ^ lookup(12, w0, 24) ^
          lookup(11, w1, 0) ^ lookup(10, w1, 8) ^ lookup(9, w1, 16) ^ lookup(8, w1, 24) ^
          lookup(7, w2, 0) ^ lookup(6, w2, 8) ^ lookup(5, w2, 16) ^ lookup(4, w2, 24) ^
          lookup(3, w3, 0) ^ lookup(2, w3, 8) ^ lookup(1, w3, 16) ^ lookup(0, w3, 24);
    p += SLICES;
    length -= SLICES;
  }
  while (length-- != 0) {
    crc = tables[0][(crc ^ *p++) & 0xFFu] ^ (crc >> 8);
  }
  crc_register = crc;
}

std::uint32_t crc32_of(const void* data, std::uint32_t length) {
  std::uint32_t crc_register;
  crc32_init(crc_register);
  crc32_update(crc_register, data, length);
  return ~crc_register;
}

}  // namespace vorn
