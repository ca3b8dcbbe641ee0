#pragma once
// Big-endian integers from bytes: every integer of the archive formats and
// of the VOR stream is stored most significant byte first.

#include <cstdint>

namespace vorn {

inline constexpr std::uint16_t load_be16(const unsigned char* bytes) {
  return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
}

inline constexpr std::uint32_t load_be32(const unsigned char* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
         static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
}

}  // namespace vorn
