#include "platform/source_status.hpp"

#include <cerrno>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <winioctl.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <io.h>

#include "platform/paths.hpp"
#include "platform/text.hpp"
#include "platform/win32/attributes.hpp"
#include "platform/win32/wide_names.hpp"

// Everything is learnt through a handle (GetFileInformationByHandle), which
// alone tells the file index. A reparse point is opened as itself unless
// links are followed; Wine opens a symbolic link of the host as what it
// points to, and tells the link only by its name, which is asked too.
// Held directories are open without delete sharing, so that none can be
// renamed or removed while what it holds is reached by its path.

namespace vorn {

namespace {

constexpr DWORD SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD HOLD_SHARING = FILE_SHARE_READ | FILE_SHARE_WRITE;  // no FILE_SHARE_DELETE
constexpr DWORD LISTING = FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE;

// 100 ns units since 1601 to whole seconds since 1970, rounded down.
std::int64_t unix_seconds(const FILETIME& time) {
  constexpr std::int64_t TICKS_PER_SECOND = 10000000;
  constexpr std::int64_t EPOCH_DIFFERENCE = 11644473600;  // 1601 to 1970, in seconds
  const auto ticks = static_cast<std::int64_t>(
      (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
  std::int64_t seconds = ticks / TICKS_PER_SECOND;
  // Division truncates toward zero, so a negative count with a remainder comes out one too high:
  // -1 tick gives 0 and must become -1.
  if (ticks % TICKS_PER_SECOND < 0) --seconds;
  // 116444736000000000 ticks are 11644473600 seconds, which gives 0, the start of 1970.
  return seconds - EPOCH_DIFFERENCE;
}

// Opens `native` with `access` (none to look only); errno set on failure.
HANDLE open_handle(const std::wstring& native, DWORD access, DWORD sharing, bool follow_links) {
  const HANDLE handle = ::CreateFileW(
      native.c_str(), access, sharing, nullptr, OPEN_EXISTING,
      FILE_FLAG_BACKUP_SEMANTICS | (follow_links ? 0 : FILE_FLAG_OPEN_REPARSE_POINT), nullptr);
  if (handle == INVALID_HANDLE_VALUE) errno = win32::runtime_error(::GetLastError());
  return handle;
}

// Fills `status` from the open `handle` of `native`; errno set on failure.
bool status_of(HANDLE handle, const std::wstring& native, bool follow_links, source_status& status) {
  BY_HANDLE_FILE_INFORMATION info;
  if (::GetFileInformationByHandle(handle, &info) == 0) {
    errno = win32::runtime_error(::GetLastError());
    return false;
  }
  DWORD attributes = info.dwFileAttributes;
  if (follow_links) {
    attributes &= ~static_cast<DWORD>(FILE_ATTRIBUTE_REPARSE_POINT);
  } else {
    const DWORD named = ::GetFileAttributesW(native.c_str());
    if (named != INVALID_FILE_ATTRIBUTES) attributes |= named & FILE_ATTRIBUTE_REPARSE_POINT;
  }
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    status.kind = source_kind::symbolic_link;
  } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    status.kind = source_kind::directory;
  } else if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0 || ::GetFileType(handle) != FILE_TYPE_DISK) {
    status.kind = source_kind::device;
  } else {
    status.kind = source_kind::regular;
  }
  status.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  status.mtime = unix_seconds(info.ftLastWriteTime);
  status.atime = unix_seconds(info.ftLastAccessTime);
  status.creation = unix_seconds(info.ftCreationTime);
  status.owner_writable = (attributes & FILE_ATTRIBUTE_READONLY) == 0;
  status.permissions.reset();
  status.identity = {info.dwVolumeSerialNumber,
                     (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
  return true;
}

// The handle of the directory at `native`, held, with its status; null
// with errno set when it cannot be opened or is no directory.
HANDLE open_directory(const std::wstring& native, bool follow_links, source_status& status) {
  const HANDLE handle = open_handle(native, LISTING, HOLD_SHARING, follow_links);
  if (handle == INVALID_HANDLE_VALUE) return handle;
  if (!status_of(handle, native, follow_links, status) || status.kind != source_kind::directory) {
    const int error = status.kind == source_kind::symbolic_link ? ELOOP : ENOTDIR;
    ::CloseHandle(handle);
    errno = error;
    return INVALID_HANDLE_VALUE;
  }
  return handle;
}

// A symbolic link's reparse data, after the tag, its length and a reserved
// word: the offsets and lengths (in bytes, into the names that follow the
// flags) of the name the system substitutes and of the name it prints.
constexpr std::size_t LINK_NAMES_AT = 8;
constexpr std::size_t LINK_PATHS_AT = 20;

std::uint16_t word_at(const std::vector<unsigned char>& data, std::size_t at) {
  return static_cast<std::uint16_t>(data[at] | data[at + 1] << 8);
}

}  // namespace

// The name printed is the target as it was given (the one substituted may
// have gained the prefix \??\).
bool read_source_link(const std::string& path, std::string& target) {
  const HANDLE handle =
      open_handle(win32::system_path(path), FILE_READ_ATTRIBUTES, SHARE_ALL, false);
  if (handle == INVALID_HANDLE_VALUE) return false;
  std::vector<unsigned char> data(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
  DWORD length = 0;
  const bool read = ::DeviceIoControl(handle, FSCTL_GET_REPARSE_POINT, nullptr, 0, data.data(),
                                      static_cast<DWORD>(data.size()), &length, nullptr) != 0;
  const DWORD error = ::GetLastError();
  ::CloseHandle(handle);
  if (!read) {
    errno = win32::runtime_error(error);
    return false;
  }
  DWORD tag = 0;
  if (length >= LINK_PATHS_AT) std::memcpy(&tag, data.data(), sizeof tag);
  if (tag != IO_REPARSE_TAG_SYMLINK) {
    errno = EINVAL;
    return false;
  }
  std::size_t offset = word_at(data, LINK_NAMES_AT + 4);
  std::size_t size = word_at(data, LINK_NAMES_AT + 6);
  if (size == 0) {
    offset = word_at(data, LINK_NAMES_AT);
    size = word_at(data, LINK_NAMES_AT + 2);
  }
  if (LINK_PATHS_AT + offset + size > length || size % 2 != 0) {
    errno = EINVAL;
    return false;
  }
  std::wstring name(size / 2, L'\0');
  std::memcpy(name.data(), data.data() + LINK_PATHS_AT + offset, size);
  target = win32::from_wide(name);
  std::replace(target.begin(), target.end(), '\\', '/');
  return true;
}

bool query_source_status(const std::string& path, bool follow_links, source_status& status) {
  const std::wstring native = win32::system_path(path);
  const HANDLE handle = open_handle(native, 0, SHARE_ALL, follow_links);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool known = status_of(handle, native, follow_links, status);
  ::CloseHandle(handle);
  return known;
}

// Others may read the file while it is read, but not write it.
bool open_source_file(const std::string& path, bool follow_links, file_handle& file,
                      source_status& status) {
  file.close();
  const std::wstring native = win32::system_path(path);
  const HANDLE handle = open_handle(native, GENERIC_READ, FILE_SHARE_READ, follow_links);
  if (handle == INVALID_HANDLE_VALUE) return false;
  if (!status_of(handle, native, follow_links, status)) {
    ::CloseHandle(handle);
    return false;
  }
  if (status.kind != source_kind::regular) {
    ::CloseHandle(handle);
    return true;
  }
  const int descriptor = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(handle), _O_RDONLY | _O_BINARY);
  if (descriptor == -1) {
    ::CloseHandle(handle);
    errno = EMFILE;
    return false;
  }
  file.descriptor_ = descriptor;
  return true;
}

void source_directory::close() {
  if (handle_ == -1) return;
  ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
  handle_ = -1;
}

bool source_directory::open(const std::string& path, bool follow_links, source_status& status) {
  close();
  const HANDLE handle = open_directory(win32::system_path(path.empty() ? std::string(".") : path),
                                      follow_links, status);
  if (handle == INVALID_HANDLE_VALUE) return false;
  handle_ = reinterpret_cast<std::intptr_t>(handle);
  path_ = path;
  return true;
}

bool source_directory::open(const source_directory& parent, const std::string& name,
                            bool follow_links, source_status& status) {
  return open(path_join(parent.path_, from_native(name)), follow_links, status);
}

// Through the long form of the path, which the runtime's own listing, cut
// at 260 characters, cannot reach.
bool source_directory::list(std::vector<std::string>& names) const {
  names.clear();
  const std::wstring pattern =
      win32::system_path_below(win32::system_path(path_.empty() ? std::string(".") : path_), "*");
  WIN32_FIND_DATAW found;
  const HANDLE search =
      ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return true;  // not even "." and ".."
    errno = win32::runtime_error(error);
    return false;
  }
  do {
    const std::wstring_view name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(win32::from_wide(name));
  } while (::FindNextFileW(search, &found) != 0);
  const DWORD error = ::GetLastError();
  ::FindClose(search);
  if (error == ERROR_NO_MORE_FILES) return true;
  errno = win32::runtime_error(error);
  return false;
}

bool source_directory::read_link(const std::string& name, std::string& target) const {
  return read_source_link(path_join(path_, from_native(name)), target);
}

bool source_directory::query(const std::string& name, bool follow_links,
                             source_status& status) const {
  return query_source_status(path_join(path_, from_native(name)), follow_links, status);
}

}  // namespace vorn
