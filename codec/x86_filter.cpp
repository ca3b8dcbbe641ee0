#include "codec/x86_filter.hpp"

#include <cstring>

namespace vorn {
namespace {

constexpr std::uint32_t OFFSET_BITS = 25;
constexpr std::uint32_t OFFSET_MASK = (std::uint32_t{1} << OFFSET_BITS) - 1;
constexpr std::size_t INSTRUCTION_SIZE = 5;  // the opcode and its offset

std::uint32_t load_le32(const std::uint8_t* at) {
  return at[0] | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 | std::uint32_t{at[3]} << 24;
}

void store_le32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint16_t load_le16(const std::uint8_t* at) {
  return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}

// The low 25 bits of `value`, their top bit repeated above them.
std::uint32_t sign_extended(std::uint32_t value) {
  value &= OFFSET_MASK;
  return (value & (std::uint32_t{1} << (OFFSET_BITS - 1))) != 0 ? value | ~OFFSET_MASK : value;
}

// Adds `sign` times the position after each convertible instruction to its offset.
template <int Sign>
void convert(std::uint8_t* data, std::size_t size) {
  for (std::size_t at = 0; at + INSTRUCTION_SIZE <= size;) {
    if (data[at] != 0xE8 && data[at] != 0xE9) {
      ++at;
      continue;
    }
    std::uint8_t* offset = data + at + 1;
    if (offset[3] == 0x00 || offset[3] == 0xFF) {
      const auto position = static_cast<std::uint32_t>(at + INSTRUCTION_SIZE);
      const std::uint32_t value = load_le32(offset);
      store_le32(offset, sign_extended(Sign > 0 ? value + position : value - position));
    }
    at += INSTRUCTION_SIZE;
  }
}

constexpr std::uint16_t ELF_I386 = 3;
constexpr std::uint16_t ELF_X86_64 = 62;
constexpr std::uint16_t PE_I386 = 0x14C;
constexpr std::uint16_t PE_AMD64 = 0x8664;

}  // namespace

void x86_filter_encode(std::uint8_t* data, std::size_t size) { convert<1>(data, size); }
void x86_filter_decode(std::uint8_t* data, std::size_t size) { convert<-1>(data, size); }

bool looks_like_x86_code(const std::uint8_t* data, std::size_t size) {
  if (size > X86_HEADER_REACH) size = X86_HEADER_REACH;
  // ELF: the magic, then e_machine at 18, little-endian where byte 5 says so.
  if (size >= 20 && std::memcmp(data, "\x7F" "ELF", 4) == 0 && data[5] == 1) {
    const std::uint16_t machine = load_le16(data + 18);
    return machine == ELF_I386 || machine == ELF_X86_64;
  }
  // PE: "MZ", the PE header's position at 0x3C, there "PE\0\0" and the machine.
  if (size >= 0x40 && data[0] == 'M' && data[1] == 'Z') {
    const std::uint32_t header = load_le32(data + 0x3C);
    if (header > size || size - header < 6 || std::memcmp(data + header, "PE\0\0", 4) != 0) return false;
    const std::uint16_t machine = load_le16(data + header + 4);
    return machine == PE_I386 || machine == PE_AMD64;
  }
  return false;
}

}  // namespace vorn
