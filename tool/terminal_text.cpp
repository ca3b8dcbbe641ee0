#include "tool/terminal_text.hpp"

#include <algorithm>
#include <iterator>
#include <vector>

#include "platform/utf8_characters.hpp"
#include "tool/character_widths_table.hpp"

namespace vorn {

namespace {

constexpr std::string_view ELLIPSIS = "...";
// VARIATION SELECTOR-16: the character before it is drawn as an emoji,
// two columns wide on the terminals that honour it.
constexpr std::uint32_t EMOJI_PRESENTATION = 0xFE0F;
constexpr unsigned EMOJI_COLUMNS = 2;
// Between two emoji, asks for them to be drawn as one.
constexpr std::uint32_t ZERO_WIDTH_JOINER = 0x200D;
// The skin tones, which colour the emoji before them.
constexpr std::uint32_t FIRST_EMOJI_MODIFIER = 0x1F3FB;
constexpr std::uint32_t LAST_EMOJI_MODIFIER = 0x1F3FF;
// Above it, UTF-16 takes a pair of code units.
constexpr std::uint32_t LAST_SINGLE_UNIT = 0xFFFF;
constexpr unsigned UNITS_OF_A_PAIR = 2;
// Two of these letters make one flag.
constexpr std::uint32_t FIRST_REGIONAL_INDICATOR = 0x1F1E6;
constexpr std::uint32_t LAST_REGIONAL_INDICATOR = 0x1F1FF;

template <std::size_t count>
bool listed(const character_widths_data::code_range (&ranges)[count], std::uint32_t code) {
  const auto* found = std::lower_bound(std::begin(ranges), std::end(ranges), code,
                                       [](const character_widths_data::code_range& range,
                                          std::uint32_t value) { return range.last < value; });
  return found != std::end(ranges) && found->first <= code;
}

bool is_regional_indicator(std::uint32_t code) {
  return code >= FIRST_REGIONAL_INDICATOR && code <= LAST_REGIONAL_INDICATOR;
}

// The cells `code` takes under `cells`, given its columns by Unicode's
// widths. A terminal that gives each UTF-16 code unit a cell of its own
// gives one to a mark or joiner too, and two to a character beyond U+FFFF.
unsigned cells_of(std::uint32_t code, unsigned columns, terminal_cells cells) {
  if (cells == terminal_cells::unicode_widths) return columns;
  return code > LAST_SINGLE_UNIT ? UNITS_OF_A_PAIR : std::max(columns, 1u);
}

// What a cut keeps or drops whole: a character and the marks drawn on it,
// emoji that joiners, skin tones or a flag's second letter join to it.
// Its columns are those of all its characters, the most any terminal
// draws: one that joins them draws fewer.
struct cluster {
  std::size_t start;
  unsigned columns;
};

// The clusters of `utf8`, in order; marks before any character form one
// of their own.
std::vector<cluster> clusters_of(std::string_view utf8, terminal_cells cells) {
  std::vector<cluster> clusters;
  unsigned since_character = 0;  // columns of the last character that takes any, and its marks
  bool after_joiner = false;     // a zero-width joiner came last
  bool opens_flag = false;       // the cluster is a flag's first letter so far
  for (std::size_t position = 0; position < utf8.size();) {
    const text_character character = character_at(utf8, position);
    const std::uint32_t code = character.code;
    const unsigned width = character_columns(code);
    const unsigned columns = cells_of(code, width, cells);
    const bool joined = after_joiner ||
                        (code >= FIRST_EMOJI_MODIFIER && code <= LAST_EMOJI_MODIFIER) ||
                        (opens_flag && is_regional_indicator(code));
    if (clusters.empty() || (width != 0 && !joined)) {
      clusters.push_back({position, columns});
      since_character = columns;
      opens_flag = is_regional_indicator(code);
    } else {
      clusters.back().columns += columns;
      since_character = width != 0 ? columns : since_character + columns;
      if (width != 0) opens_flag = false;
    }
    if (code == EMOJI_PRESENTATION && since_character < EMOJI_COLUMNS) {
      clusters.back().columns += EMOJI_COLUMNS - since_character;
      since_character = EMOJI_COLUMNS;
    }
    after_joiner = code == ZERO_WIDTH_JOINER;
    position += character.length;
  }
  return clusters;
}

unsigned columns_of(const std::vector<cluster>& clusters) {
  unsigned columns = 0;
  for (const cluster& each : clusters) columns += each.columns;
  return columns;
}

}  // namespace

unsigned character_columns(std::uint32_t code) {
  if (listed(character_widths_data::zero_width, code)) return 0;
  return listed(character_widths_data::double_width, code) ? 2 : 1;
}

unsigned text_columns(std::string_view utf8, terminal_cells cells) {
  return columns_of(clusters_of(utf8, cells));
}

std::string end_within(std::string_view utf8, unsigned columns, terminal_cells cells) {
  const std::vector<cluster> clusters = clusters_of(utf8, cells);
  if (columns_of(clusters) <= columns) return std::string(utf8);
  if (columns < ELLIPSIS.size()) return std::string(ELLIPSIS.substr(0, columns));
  unsigned room = columns - static_cast<unsigned>(ELLIPSIS.size());
  std::size_t start = utf8.size();
  for (auto it = clusters.rbegin(); it != clusters.rend() && it->columns <= room; ++it) {
    room -= it->columns;
    start = it->start;
  }
  return std::string(ELLIPSIS) + std::string(utf8.substr(start));
}

}  // namespace vorn
