// Table-driven CRC-32 in two gears.
//
// Slicing: table k holds the register change of a byte followed by k zero
// bytes, so a word of input folds into the register with one independent
// lookup per byte instead of a chain of byte steps. Table 0 is the classic
// byte-at-a-time table, which also finishes the tail.
//
// Lanes: one register still makes every step wait for the one before. Long
// inputs are therefore cut into three lanes of LANE_SIZE bytes each, run side
// by side from registers of their own, and joined afterwards. The update is
// linear in the register: running bytes B from register r gives
// shift(r, |B|) xor (B run from 0), where shift feeds |B| zero bytes, which
// is a multiplication by x^(8|B|) modulo the polynomial.

#include "codec/crc32.hpp"

#include <array>
#include <cstddef>

namespace vorn {
namespace {

constexpr std::size_t SLICES = 16;
constexpr std::size_t LANES = 3;
constexpr std::size_t LANE_SIZE = 4096;

using crc_tables = std::array<std::array<std::uint32_t, 256>, SLICES>;

constexpr void fill_tables(crc_tables& tables) {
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
}

static_assert([] {
  crc_tables tables{};
  fill_tables(tables);
  return tables[0][1] == 0x77073096u && tables[0][255] == 0x2D02EF8Du;
}());

// Filled by a static initialiser rather than stored in the executable: 16 KiB
// less. It runs before the ordinary initialisers of every file, so even those
// may compute a CRC.
struct filled_tables : crc_tables {
  filled_tables() : crc_tables{} { fill_tables(*this); }
};
[[gnu::init_priority(101)]] const filled_tables tables;

// a(x) * b(x) modulo the polynomial, in the reflected bit order of the register.
constexpr std::uint32_t multiply_modulo(std::uint32_t a, std::uint32_t b) {
  std::uint32_t product = 0;
  for (std::uint32_t bit = 1u << 31; bit != 0; bit >>= 1) {
    if (a & bit) product ^= b;
    b = (b & 1u) ? (b >> 1) ^ CRC32_POLYNOMIAL : b >> 1;
  }
  return product;
}

// x^(8 * count) modulo the polynomial: the operator that feeds `count` zero bytes.
constexpr std::uint32_t zero_bytes_operator(std::size_t count) {
  std::uint32_t result = 1u << 31;     // x^0
  std::uint32_t power = 1u << 23;      // x^8
  for (; count != 0; count >>= 1) {
    if (count & 1u) result = multiply_modulo(result, power);
    power = multiply_modulo(power, power);
  }
  return result;
}

// lane_shifts[k] moves lane k's register past the lanes behind it.
constexpr std::array<std::uint32_t, LANES - 1> make_lane_shifts() {
  std::array<std::uint32_t, LANES - 1> shifts{};
  for (std::size_t lane = 0; lane + 1 < LANES; ++lane) {
    shifts[lane] = zero_bytes_operator((LANES - 1 - lane) * LANE_SIZE);
  }
  return shifts;
}

constexpr auto lane_shifts = make_lane_shifts();

inline std::uint32_t load_le32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

inline std::uint32_t fold4(std::size_t table, std::uint32_t word) {
  return tables[table][word & 0xFFu] ^ tables[table - 1][(word >> 8) & 0xFFu] ^
         tables[table - 2][(word >> 16) & 0xFFu] ^ tables[table - 3][word >> 24];
}

// Folds sixteen bytes into the register.
inline std::uint32_t fold_word(std::uint32_t crc, const unsigned char* p) {
  return fold4(15, load_le32(p) ^ crc) ^ fold4(11, load_le32(p + 4)) ^
         fold4(7, load_le32(p + 8)) ^ fold4(3, load_le32(p + 12));
}

}  // namespace

void crc32_update(std::uint32_t& crc_register, const void* data, std::uint32_t length) {
  const auto* p = static_cast<const unsigned char*>(data);
  std::size_t left = length;
  std::uint32_t crc = crc_register;
  while (left >= LANES * LANE_SIZE) {
    std::array<std::uint32_t, LANES> lanes{};
    lanes[0] = crc;
    for (std::size_t i = 0; i < LANE_SIZE; i += SLICES) {
      for (std::size_t lane = 0; lane < LANES; ++lane) {
        lanes[lane] = fold_word(lanes[lane], p + lane * LANE_SIZE + i);
      }
    }
    crc = lanes[LANES - 1];
    for (std::size_t lane = 0; lane + 1 < LANES; ++lane) {
      crc ^= multiply_modulo(lane_shifts[lane], lanes[lane]);
    }
    p += LANES * LANE_SIZE;
    left -= LANES * LANE_SIZE;
  }
  for (; left >= SLICES; left -= SLICES, p += SLICES) crc = fold_word(crc, p);
  for (; left != 0; --left) crc = tables[0][(crc ^ *p++) & 0xFFu] ^ (crc >> 8);
  crc_register = crc;
}

std::uint32_t crc32_of(const void* data, std::uint32_t length) {
  std::uint32_t crc_register;
  crc32_init(crc_register);
  crc32_update(crc_register, data, length);
  return ~crc_register;
}

}  // namespace vorn
