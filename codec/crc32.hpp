#pragma once
// CRC-32, reflected, polynomial 0xEDB88320; the register starts at all ones and
// the finished value is its complement. The tables are filled before main
// runs.

#include <cstdint>

namespace vorn {

inline constexpr std::uint32_t CRC32_POLYNOMIAL = 0xEDB88320u;

inline void crc32_init(std::uint32_t& crc_register) { crc_register = 0xFFFFFFFFu; }

// Folds `length` bytes into the register.
void crc32_update(std::uint32_t& crc_register, const void* data, std::uint32_t length);

// The finished CRC-32 of a whole buffer.
std::uint32_t crc32_of(const void* data, std::uint32_t length);

}  // namespace vorn
