#pragma once
// What kind of executable a stub is, from its first bytes: a self-extractor
// runs only behind a program, and which system runs it decides which names
// its archive may hold. An ELF file must be a program or a position-
// independent one (no object file, no core dump); a PE image must carry the
// headers every linked image has.

#include <cstdint>
#include <span>

namespace vorn {

enum class executable_format : std::uint8_t { none, elf, pe };

// `head`: the file's first bytes, PE_HEADERS_WINDOW of them or all of a
// shorter file.
executable_format executable_format_of(std::span<const unsigned char> head);

}  // namespace vorn
