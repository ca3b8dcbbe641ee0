#pragma once
// Text taken one character at a time by the strict rules of UTF-8: no
// overlong forms, no surrogates, nothing above U+10FFFF. A byte that begins
// no valid sequence is a character of its own, U+DC00 plus the byte, as
// Python's "surrogateescape" reads it: such a character differs from every
// valid one, and gives its byte back. Names read from an archive in code
// set 1 are whatever bytes it holds.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vorn {

struct text_character {
  std::uint32_t code;
  std::size_t length;  // bytes, 1 to 4
};

// The character that starts at text[position], which must be inside `text`.
text_character character_at(std::string_view text, std::size_t position);

// Appends the bytes that character_at reads as `code`, an escaped byte as
// that byte.
void append_character(std::string& text, std::uint32_t code);

// True for the codes that stand for a byte beginning no valid sequence.
constexpr bool is_escaped_byte(std::uint32_t code) { return code >= 0xDC80 && code <= 0xDCFF; }

}  // namespace vorn
