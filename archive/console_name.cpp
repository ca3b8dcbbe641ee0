#include "archive/console_name.hpp"

#include <cstddef>
#include <cstdint>

#include "platform/text.hpp"

namespace vorn {
namespace {

bool is_c0_or_delete(std::uint8_t byte) { return byte < 0x20 || byte == 0x7F; }

bool is_c1(std::uint32_t value) { return value >= 0x80 && value <= 0x9F; }

// Control characters of UTF-8 text as '?', read as the converters read it:
// a control character (an overlong form included) is one '?', and so is
// each C1 byte of a broken sequence. In internal text NATIVE_BACKSLASH, one
// byte, is a backslash of a native name, and stays.
std::string utf8_without_controls(const std::string& text, bool internal) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t next = 0; next < text.size();) {
    const std::size_t start = next;
    const utf8_character character = read_utf8_character(text, next);
    if (!character.broken) {
      const std::uint32_t value = character.value;
      const bool backslash = internal && next - start == 1 && text[start] == NATIVE_BACKSLASH;
      const bool control =
          !backslash && ((value < 0x80 && is_c0_or_delete(static_cast<std::uint8_t>(value))) ||
                         is_c1(value));
      if (control) {
        shown += '?';
      } else {
        shown.append(text, start, next - start);
      }
      continue;
    }
    for (std::size_t i = start; i < next; ++i) {
      shown += is_c1(static_cast<std::uint8_t>(text[i])) ? '?' : text[i];
    }
  }
  return shown;
}

}  // namespace

std::string without_control_bytes(const std::string& native) {
  return utf8_without_controls(native, false);
}

std::string console_name(const std::string& utf8) {
  return without_control_bytes(to_native(utf8_without_controls(utf8, true)));
}

}  // namespace vorn
