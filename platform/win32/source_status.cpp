#include "platform/source_status.hpp"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/win32/wide_names.hpp"

namespace vorn {

namespace {

// 100 ns units since 1601 to whole seconds since 1970, rounded down.
std::int64_t unix_seconds(const FILETIME& time) {
  constexpr std::int64_t TICKS_PER_SECOND = 10000000;
  constexpr std::int64_t EPOCH_DIFFERENCE = 11644473600;  // 1601 to 1970, in seconds
  const auto ticks = static_cast<std::int64_t>(
      (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
  std::int64_t seconds = ticks / TICKS_PER_SECOND;
  if (ticks % TICKS_PER_SECOND < 0) --seconds;
  return seconds - EPOCH_DIFFERENCE;
}

void fill_status(DWORD attributes, const FILETIME& creation, const FILETIME& access,
                 const FILETIME& write, DWORD size_high, DWORD size_low, source_status& status) {
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    status.kind = source_kind::symbolic_link;
  } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    status.kind = source_kind::directory;
  } else if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) {
    status.kind = source_kind::device;
  } else {
    status.kind = source_kind::regular;
  }
  status.size = (static_cast<std::uint64_t>(size_high) << 32) | size_low;
  status.mtime = unix_seconds(write);
  status.atime = unix_seconds(access);
  status.creation = unix_seconds(creation);
  status.owner_writable = (attributes & FILE_ATTRIBUTE_READONLY) == 0;
  status.permissions.reset();
}

// What a reparse point leads to: the handle opens the target.
bool query_target(const std::wstring& native_path, source_status& status) {
  const HANDLE file = ::CreateFileW(native_path.c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = ::GetFileInformationByHandle(file, &info) != 0;
  ::CloseHandle(file);
  if (!known) return false;
  fill_status(info.dwFileAttributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_REPARSE_POINT),
              info.ftCreationTime, info.ftLastAccessTime, info.ftLastWriteTime,
              info.nFileSizeHigh, info.nFileSizeLow, status);
  return true;
}

}  // namespace

bool query_source_status(const std::string& path, bool follow_links, source_status& status) {
  const std::wstring native_path = win32::system_path(path);
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (::GetFileAttributesExW(native_path.c_str(), GetFileExInfoStandard, &data) == 0) return false;
  if (follow_links && (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return query_target(native_path, status);
  }
  fill_status(data.dwFileAttributes, data.ftCreationTime, data.ftLastAccessTime,
              data.ftLastWriteTime, data.nFileSizeHigh, data.nFileSizeLow, status);
  return true;
}

}  // namespace vorn
