#include "tool/stub_format.hpp"

#include "archive/writing/sfx_assembly.hpp"

namespace vorn {

namespace {

constexpr unsigned char ELF_MAGIC[] = {0x7F, 'E', 'L', 'F'};
constexpr std::size_t ELF_CLASS = 4;  // 1: 32-bit, 2: 64-bit
constexpr std::size_t ELF_DATA = 5;   // 1: little-endian, 2: big-endian
constexpr std::size_t ELF_TYPE = 16;  // two bytes in that order
constexpr unsigned ELF_EXECUTABLE = 2;
constexpr unsigned ELF_SHARED = 3;  // position-independent programs too

bool is_elf_program(std::span<const unsigned char> head) {
  // The type field ends at byte 18, so this one check covers every index read below.
  if (head.size() < ELF_TYPE + 2) return false;
  for (std::size_t i = 0; i < sizeof ELF_MAGIC; ++i) {
    if (head[i] != ELF_MAGIC[i]) return false;
  }
  if ((head[ELF_CLASS] != 1 && head[ELF_CLASS] != 2) || (head[ELF_DATA] != 1 && head[ELF_DATA] != 2)) {
    return false;
  }
  const unsigned first = head[ELF_TYPE];
  const unsigned second = head[ELF_TYPE + 1];
  // The file's own byte order decides: the bytes 02 00 give 2 | 0 << 8 = 2 in a little-endian
  // file, where a big-endian one holds 00 02 for the same type.
  const unsigned type = head[ELF_DATA] == 1 ? first | second << 8 : first << 8 | second;
  return type == ELF_EXECUTABLE || type == ELF_SHARED;
}

}  // namespace

executable_format executable_format_of(std::span<const unsigned char> head) {
  if (is_elf_program(head)) return executable_format::elf;
  if (is_windows_image(head)) return executable_format::pe;
  return executable_format::none;
}

}  // namespace vorn
