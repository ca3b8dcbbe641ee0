/*
 * Converts names between UTF-8 and UTF-16 and builds the paths that the system's calls take. A
 * path is widened, resolved by the system and only then prefixed, since the system resolves
 * nothing behind the long prefix. A single component can then be added below the result. No
 * failure is reported: a path that cannot be resolved comes back merely widened.
 */
#include "platform/win32/wide_names.hpp"

#include <cstdint>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/text.hpp"

namespace vorn::win32 {

namespace {

constexpr std::uint32_t BROKEN_UTF8 = 0xF8FF;
constexpr std::wstring_view LONG_PREFIX = L"\\\\?\\";
constexpr std::wstring_view DEVICE_PREFIX = L"\\\\.\\";
constexpr std::wstring_view LONG_SHARE_PREFIX = L"\\\\?\\UNC\\";

bool is_high_surrogate(std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(std::uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

bool in_system_form(std::wstring_view path) {
  return path.starts_with(LONG_PREFIX) || path.starts_with(DEVICE_PREFIX);
}

}  // namespace

std::wstring to_wide(const std::string& utf8) {
  std::wstring wide;
  wide.reserve(utf8.size());
  for (std::size_t next = 0; next < utf8.size();) {
    const auto byte = static_cast<unsigned char>(utf8[next]);
    if (byte < 0x80) {
      wide.push_back(static_cast<wchar_t>(byte));
      ++next;
      continue;
    }
    const utf8_character character = read_utf8_character(utf8, next);
    const std::uint32_t value =
        character.broken || character.value > 0x10FFFF ? BROKEN_UTF8 : character.value;
    if (value < 0x10000) {
      wide.push_back(static_cast<wchar_t>(value));
    } else {
      // U+1F600 less 0x10000 is 0xF600, which gives D83D here and DE00 below; the low ten bits
      // need no subtraction.
      wide.push_back(static_cast<wchar_t>(0xD800 | ((value - 0x10000) >> 10)));
      wide.push_back(static_cast<wchar_t>(0xDC00 | (value & 0x3FF)));
    }
  }
  return wide;
}

std::string from_wide(std::wstring_view wide) {
  std::string utf8;
  utf8.reserve(wide.size());
  for (std::size_t index = 0; index < wide.size(); ++index) {
    std::uint32_t value = static_cast<std::uint16_t>(wide[index]);
    if (value < 0x80) {
      utf8.push_back(static_cast<char>(value));
      continue;
    }
    // A surrogate without its partner skips this step and is encoded by its own value.
    if (is_high_surrogate(value) && index + 1 < wide.size() &&
        is_low_surrogate(static_cast<std::uint16_t>(wide[index + 1]))) {
      const std::uint32_t low = static_cast<std::uint16_t>(wide[++index]);
      value = 0x10000 + ((value & 0x3FF) << 10) + (low & 0x3FF);
    }
    encode_utf8(value, utf8);
  }
  return utf8;
}

std::wstring system_path(const std::string& path) {
  if (path.empty()) return {};
  const std::wstring wide = to_wide(path);
  if (in_system_form(wide)) return wide;
  // This size counts the terminator, while the length returned below does not: C:\a needs 5 and
  // then gives 4.
  const DWORD needed = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return wide;  // the call that takes it fails as the system's own would
  std::wstring full(needed, L'\0');
  const DWORD length = ::GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
  // The current directory may change between the two calls, and a longer result would no longer
  // fit.
  if (length == 0 || length >= needed) return wide;
  full.resize(length);
  if (in_system_form(full)) return full;  // a device name, such as NUL
  // The two leading backslashes give way to the prefix: \\server\share becomes
  // \\?\UNC\server\share.
  if (full.starts_with(L"\\\\")) return std::wstring(LONG_SHARE_PREFIX) + full.substr(2);
  return std::wstring(LONG_PREFIX) + full;
}

std::wstring system_path_below(const std::wstring& directory, const std::string& name) {
  std::wstring below = directory;
  // A drive's root, such as \\?\C:\, already ends in a separator.
  if (!below.empty() && below.back() != L'\\') below.push_back(L'\\');
  return below + to_wide(name);
}

}  // namespace vorn::win32
