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
// Two of these letters make one flag.
constexpr std::uint32_t FIRST_REGIONAL_INDICATOR = 0x1F1E6;
constexpr std::uint32_t LAST_REGIONAL_INDICATOR = 0x1F1FF;

template <std::size_t count>
bool listed(const character_widths_data::code_range (&ranges)[count], std::uint32_t code) {
  const auto* found = std::lower_bound(
      std::begin(ranges), std::end(ranges), code,
      [](const character_widths_data::code_range& range, std::uint32_t value) { return range.last < value; });
  return found != std::end(ranges) && found->first <= code;
}

bool is_regional_indicator(std::uint32_t code) {
  return code >= FIRST_REGIONAL_INDICATOR && code <= LAST_REGIONAL_INDICATOR;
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
std::vector<cluster> clusters_of(std::string_view utf8) {
  std::vector<cluster> clusters;
  unsigned last_columns = 0;        // of the cluster's last character that takes any
  bool after_joiner = false;        // a zero-width joiner came last
  bool opens_flag = false;          // the cluster is a flag's first letter so far
  for (std::size_t position = 0; position < utf8.size();) {
    const text_character character = character_at(utf8, position);
    const std::uint32_t code = character.code;
    const unsigned columns = character_columns(code);
    const bool joined = after_joiner ||
                        (code >= FIRST_EMOJI_MODIFIER && code <= LAST_EMOJI_MODIFIER) ||
                        (opens_flag && is_regional_indicator(code));
    if (clusters.empty() || (columns != 0 && !joined)) {
      clusters.push_back({position, columns});
      last_columns = columns;
      opens_flag = is_regional_indicator(code);
    } else if (columns != 0) {
      clusters.back().columns += columns;
      last_columns = columns;
      opens_flag = false;
    } else if (code == EMOJI_PRESENTATION && last_columns < EMOJI_COLUMNS) {
      clusters.back().columns += EMOJI_COLUMNS - last_columns;
      last_columns = EMOJI_COLUMNS;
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

unsigned text_columns(std::string_view utf8) { return columns_of(clusters_of(utf8)); }

std::string end_within(std::string_view utf8, unsigned columns) {
  const std::vector<cluster> clusters = clusters_of(utf8);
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
