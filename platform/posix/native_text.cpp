// Native text on POSIX: names and terminals are UTF-8, so the native form is
// the internal one with '/' as the separator. A backslash, which is no
// separator here, is held inside as a NUL byte, so that a name that has one
// comes back as it was (platform/text.hpp). Code set 17, which archives
// still store, is converted with the built-in code page 932 table.

#include <algorithm>

#include "platform/cp932.hpp"
#include "platform/text.hpp"

namespace vorn {

void to_native(const std::string& utf8, std::string& out) {
  out = utf8;
  std::replace(out.begin(), out.end(), '\\', '/');
  std::replace(out.begin(), out.end(), NATIVE_BACKSLASH, '\\');
}

void from_native(const std::string& native, std::string& out) {
  out = native;
  std::replace(out.begin(), out.end(), '\\', NATIVE_BACKSLASH);
  std::replace(out.begin(), out.end(), '/', '\\');
}

std::uint16_t native_char_to_utf16(std::uint32_t code) { return cp932_char_to_utf16(code); }

std::uint32_t utf16_char_to_native(std::uint16_t unit) { return utf16_char_to_cp932(unit); }

}  // namespace vorn
