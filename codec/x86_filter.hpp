#pragma once
// A filter for x86 machine code before it is compressed. A call (E8) or a
// jump (E9) takes a 32-bit offset relative to the next instruction, so the
// calls of one function from many places all differ; turned into the
// position they reach, they repeat, and compress. Where the byte after an
// E8 or E9 starts an offset within 16 MiB either way (its top byte 00 or
// FF), the encoder replaces the offset by the target, modulo 2^25 and sign
// extended, which keeps the top byte 00 or FF; the decoder subtracts the
// position again. Both walk the bytes alike, passing over the four bytes
// after every E8 and E9, so each finds the places the other changed.
// Positions count from the start of what is filtered (one frame), so that
// frames are filtered and restored apart.

#include <cstddef>
#include <cstdint>

namespace vorn {

void x86_filter_encode(std::uint8_t* data, std::size_t size);
void x86_filter_decode(std::uint8_t* data, std::size_t size);

// Whether `data`, the start of a file, is an x86 or x86-64 program or
// library: an ELF or PE image for one of those machines. It looks at the
// first X86_HEADER_REACH bytes at most, so that any start at least that
// long gives the same answer.
inline constexpr std::size_t X86_HEADER_REACH = 4096;
bool looks_like_x86_code(const std::uint8_t* data, std::size_t size);

}  // namespace vorn
