#include "tool/terminal_text.hpp"

#include <vector>

#include "platform/utf8_characters.hpp"

namespace vorn {

namespace {

constexpr std::string_view ELLIPSIS = "...";

struct code_range {
  std::uint32_t first;
  std::uint32_t last;
};

// The blocks of wide and full-width characters (East Asian Width W and F):
// Hangul, the CJK blocks, the full-width forms, the emoji planes' pictographs.
constexpr code_range WIDE[] = {
    {0x1100, 0x115F},  {0x2E80, 0x303E},  {0x3041, 0x33FF},  {0x3400, 0x4DBF},
    {0x4E00, 0x9FFF},  {0xA000, 0xA4CF},  {0xAC00, 0xD7A3},  {0xF900, 0xFAFF},
    {0xFE30, 0xFE4F},  {0xFF00, 0xFF60},  {0xFFE0, 0xFFE6},  {0x1F300, 0x1F64F},
    {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

unsigned character_columns(std::uint32_t code) {
  for (const code_range& range : WIDE) {
    if (code >= range.first && code <= range.last) return 2;
  }
  return 1;
}

}  // namespace

unsigned text_columns(std::string_view utf8) {
  unsigned columns = 0;
  for (std::size_t position = 0; position < utf8.size();) {
    const text_character character = character_at(utf8, position);
    columns += character_columns(character.code);
    position += character.length;
  }
  return columns;
}

std::string end_within(std::string_view utf8, unsigned columns) {
  if (text_columns(utf8) <= columns) return std::string(utf8);
  if (columns < ELLIPSIS.size()) return std::string(ELLIPSIS.substr(0, columns));
  struct piece {
    std::size_t start;
    unsigned columns;
  };
  std::vector<piece> pieces;
  for (std::size_t position = 0; position < utf8.size();) {
    const text_character character = character_at(utf8, position);
    pieces.push_back({position, character_columns(character.code)});
    position += character.length;
  }
  unsigned room = columns - static_cast<unsigned>(ELLIPSIS.size());
  std::size_t start = utf8.size();
  for (auto it = pieces.rbegin(); it != pieces.rend() && it->columns <= room; ++it) {
    room -= it->columns;
    start = it->start;
  }
  return std::string(ELLIPSIS) + std::string(utf8.substr(start));
}

}  // namespace vorn
