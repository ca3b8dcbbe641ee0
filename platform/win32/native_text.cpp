// Native text on Windows: the internal UTF-8 itself, which the platform
// layer converts to and from the system's UTF-16 at each call. Code set 17
// is code page 932, whatever the machine's own code page, reached one
// character at a time through the system's conversions of that code page.

#include <windows.h>

#include <algorithm>

#include "platform/text.hpp"
#include "platform/win32/wide_names.hpp"

namespace vorn {

namespace {

constexpr UINT CODE_PAGE_932 = 932;

}  // namespace

// What the system will hold: broken UTF-8 has no UTF-16 form of its own.
void to_native(const std::string& utf8, std::string& out) {
  out = win32::from_wide(win32::to_wide(utf8));
}

// Windows takes '/' for a separator as well, which no name can hold.
void from_native(const std::string& native, std::string& out) {
  out = native;
  std::replace(out.begin(), out.end(), '/', '\\');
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
  if (MultiByteToWideChar(CODE_PAGE_932, 0, bytes, -1, units, 2) == 0) return NO_NATIVE_CHARACTER;
  return static_cast<std::uint16_t>(units[0]);
}

std::uint32_t utf16_char_to_native(std::uint16_t unit) {
  const WCHAR units[2] = {static_cast<WCHAR>(unit), 0};
  char bytes[3] = {};
  if (WideCharToMultiByte(CODE_PAGE_932, 0, units, -1, bytes, 3, nullptr, nullptr) == 0) return '?';
  const auto first = static_cast<std::uint8_t>(bytes[0]);
  const auto second = static_cast<std::uint8_t>(bytes[1]);
  return second != 0 ? first * 256u + second : first;
}

}  // namespace vorn
