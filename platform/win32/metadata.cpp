#include "platform/metadata.hpp"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/text.hpp"

namespace vorn {

namespace {

// 100 ns units from 1601 to 1970.
constexpr std::int64_t FILE_TIME_OF_1970 = 116444736000000000;

}  // namespace

void set_permissions(file_handle&, std::uint16_t) {}

// A directory opens only with backup semantics; a reparse point in its
// place is opened itself, never what it leads to.
void set_directory_metadata(const std::string& path, const std::uint16_t* /*permissions*/,
                            const std::int32_t* mtime) {
  if (mtime == nullptr) return;
  const HANDLE directory = ::CreateFileA(
      to_native(path).c_str(), FILE_WRITE_ATTRIBUTES,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (directory == INVALID_HANDLE_VALUE) return;
  const auto value =
      static_cast<std::uint64_t>(FILE_TIME_OF_1970 + std::int64_t{*mtime} * 10000000);
  FILETIME write;
  write.dwLowDateTime = static_cast<DWORD>(value);
  write.dwHighDateTime = static_cast<DWORD>(value >> 32);
  ::SetFileTime(directory, nullptr, nullptr, &write);
  ::CloseHandle(directory);
}

}  // namespace vorn
