/*
 * Converts paths between ANSI code page bytes and UTF-16, calling the system twice each way: first
 * for the length, then to fill a string of that size.
 */
#include "platform/native_path.hpp"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace vorn {

std::filesystem::path path_from_native(const std::string& native) {
  // The conversion call fails on a length of 0, so empty input returns here.
  if (native.empty()) return {};
  const int length = static_cast<int>(native.size());
  const int count = ::MultiByteToWideChar(CP_ACP, 0, native.data(), length, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(count), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, native.data(), length, wide.data(), count);
  return wide;
}

std::string native_string(const std::filesystem::path& path) {
  const std::wstring& wide = path.native();
  if (wide.empty()) return {};
  const int length = static_cast<int>(wide.size());
  // With an explicit length, the count includes no terminating null.
  const int count =
      ::WideCharToMultiByte(CP_ACP, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
  std::string native(static_cast<std::size_t>(count), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, wide.data(), length, native.data(), count, nullptr, nullptr);
  return native;
}

}  // namespace vorn
