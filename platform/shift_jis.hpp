#pragma once
// What the Shift-JIS structured code sets share: the byte classes of the
// native code set, and the unit that stands for no character.

#include <cstdint>

namespace vorn {

inline constexpr bool is_sjis_lead_byte(std::uint8_t byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

inline constexpr bool is_sjis_trail_byte(std::uint8_t byte) {
  return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

// What native_char_to_utf16 returns when the system converts the code to no
// character (two characters that do not fit, a code above 0xFFFF), and what
// eucjp_char_to_utf16 returns for a pair that is no EUC-JP: the unit code
// page 932 itself gives a lead/trail pair that has no character.
inline constexpr std::uint16_t NO_NATIVE_CHARACTER = 0x30FB;

}  // namespace vorn
