#include "platform/utf8_characters.hpp"

namespace vorn {

namespace {

struct sequence_form {
  std::uint8_t first_low;
  std::uint8_t first_high;
  std::size_t length;
  // The range of the second byte, narrower than 0x80 to 0xBF where that
  // keeps out overlong forms, surrogates and values past U+10FFFF.
  std::uint8_t second_low;
  std::uint8_t second_high;
};

constexpr sequence_form FORMS[] = {
    {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF}, {0xE1, 0xEC, 3, 0x80, 0xBF},
    {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF}, {0xF0, 0xF0, 4, 0x90, 0xBF},
    {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
};

constexpr std::uint32_t ESCAPED_BYTE_BASE = 0xDC00;

}  // namespace

text_character character_at(std::string_view text, std::size_t position) {
  const auto first = static_cast<std::uint8_t>(text[position]);
  if (first < 0x80) return {first, 1};
  const text_character escaped{ESCAPED_BYTE_BASE + first, 1};
  for (const sequence_form& form : FORMS) {
    if (first < form.first_low || first > form.first_high) continue;
    if (text.size() - position < form.length) return escaped;
    std::uint32_t code = first & (0x7Fu >> form.length);
    for (std::size_t index = 1; index < form.length; ++index) {
      const auto byte = static_cast<std::uint8_t>(text[position + index]);
      const bool fits = index == 1 ? byte >= form.second_low && byte <= form.second_high
                                   : (byte & 0xC0) == 0x80;
      if (!fits) return escaped;
      code = code << 6 | (byte & 0x3Fu);
    }
    return {code, form.length};
  }
  return escaped;
}

void append_character(std::string& text, std::uint32_t code) {
  if (code < 0x80 || is_escaped_byte(code)) {
    text.push_back(static_cast<char>(code < 0x80 ? code : code - ESCAPED_BYTE_BASE));
    return;
  }
  const std::size_t length = code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
  constexpr std::uint8_t LEAD[] = {0, 0, 0xC0, 0xE0, 0xF0};
  text.push_back(static_cast<char>(LEAD[length] | (code >> (6 * (length - 1)))));
  for (std::size_t index = length - 1; index > 0; --index) {
    text.push_back(static_cast<char>(0x80 | ((code >> (6 * (index - 1))) & 0x3F)));
  }
}

}  // namespace vorn
