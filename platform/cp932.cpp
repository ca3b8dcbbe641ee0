#include "platform/cp932.hpp"

#include <algorithm>

#include "platform/cp932_table.hpp"
#include "platform/shift_jis.hpp"

namespace vorn {
namespace {

// Positions of a lead and a trail byte in the byte classes' order.
std::size_t lead_index(std::uint32_t lead) { return lead < 0xA0 ? lead - 0x81 : lead - 0xE0 + 0x1F; }
std::size_t trail_index(std::uint32_t trail) { return trail < 0x7F ? trail - 0x40 : trail - 0x41; }

// The value paired with `key` in the ascending keys[first, last) and the
// parallel `values`, or `missing`.
std::uint32_t find_paired(const std::uint16_t* keys, const std::uint16_t* values, std::size_t first,
                          std::size_t last, std::uint32_t key, std::uint32_t missing) {
  const std::uint16_t* found = std::lower_bound(keys + first, keys + last, key);
  if (found == keys + last || *found != key) return missing;
  return values[found - keys];
}

// The unit of a lead/trail pair. The user-defined area is computed, and a
// lead none of whose pairs is a character has no row.
std::uint16_t pair_unit(std::uint32_t lead, std::uint32_t trail) {
  using namespace cp932_data;
  if (lead >= USER_AREA_FIRST_LEAD && lead <= USER_AREA_LAST_LEAD) {
    return static_cast<std::uint16_t>(USER_AREA_FIRST_UNIT + (lead - USER_AREA_FIRST_LEAD) * TRAIL_COUNT +
                                      trail_index(trail));
  }
  const std::uint8_t row = pair_rows[lead_index(lead)];
  return row == NO_ROW ? NO_NATIVE_CHARACTER : pair_units[row][trail_index(trail)];
}

}  // namespace

std::uint16_t cp932_char_to_utf16(std::uint32_t code) {
  if (code < 0x80) return static_cast<std::uint16_t>(code);
  if (code <= 0xFF) return cp932_data::single_byte_units[code - 0x80];
  if (code > 0xFFFF) return NO_NATIVE_CHARACTER;
  const std::uint32_t lead = code >> 8;
  const std::uint32_t trail = code & 0xFF;
  if (is_sjis_lead_byte(static_cast<std::uint8_t>(lead))) {
    if (!is_sjis_trail_byte(static_cast<std::uint8_t>(trail))) return NO_NATIVE_CHARACTER;
    return pair_unit(lead, trail);
  }
  // A first byte that is no lead byte is a character of its own. Followed by
  // 0, it is converted alone; followed by another character, the two and the
  // terminator do not fit the call's two units, and the call fails.
  return trail == 0 ? cp932_char_to_utf16(lead) : NO_NATIVE_CHARACTER;
}

std::uint32_t utf16_char_to_cp932(std::uint16_t unit) {
  const std::size_t page = unit >> 8;
  return find_paired(cp932_data::encoded_units, cp932_data::encoded_codes,
                     cp932_data::encoded_page_starts[page], cp932_data::encoded_page_starts[page + 1], unit,
                     0x3F);
}

std::uint32_t cp932_user_area_substitute(std::uint32_t code) {
  return find_paired(cp932_data::substituted_codes, cp932_data::substitute_codes, 0,
                     cp932_data::SUBSTITUTE_COUNT, code, 0);
}

}  // namespace vorn
