// Native text on Windows: the process's ANSI code page, reached one character
// at a time through the system's code-page calls.

#include <windows.h>

#include "platform/text.hpp"

namespace vorn {

std::uint8_t native_codeset() { return CODESET_NATIVE; }

void to_native(const std::string& utf8, std::string& out) { utf8_to_codeset(native_codeset(), utf8, out); }

void from_native(const std::string& native, std::string& out) {
  codeset_to_utf8(native_codeset(), native, out);
}

std::uint16_t native_char_to_utf16(std::uint32_t code) {
  if (code < 0x80) return static_cast<std::uint16_t>(code);
  if (code > 0xFFFF) return NO_NATIVE_CHARACTER;
  char bytes[3] = {};
  if (code <= 0xFF) {
    bytes[0] = static_cast<char>(code);
  } else {
    bytes[0] = static_cast<char>(code >> 8);
    bytes[1] = static_cast<char>(code & 0xFF);
  }
  WCHAR units[2] = {};
  // Fails when the string holds two characters, which leave no room for the
  // terminator.
  if (MultiByteToWideChar(CP_ACP, 0, bytes, -1, units, 2) == 0) return NO_NATIVE_CHARACTER;
  return static_cast<std::uint16_t>(units[0]);
}

std::uint32_t utf16_char_to_native(std::uint16_t unit) {
  const WCHAR units[2] = {static_cast<WCHAR>(unit), 0};
  char bytes[3] = {};
  // A code page with characters longer than two bytes is no Shift-JIS; what
  // does not fit becomes the default character.
  if (WideCharToMultiByte(CP_ACP, 0, units, -1, bytes, 3, nullptr, nullptr) == 0) return '?';
  const auto first = static_cast<std::uint8_t>(bytes[0]);
  const auto second = static_cast<std::uint8_t>(bytes[1]);
  return second != 0 ? first * 256u + second : first;
}

}  // namespace vorn
