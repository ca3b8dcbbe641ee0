#include "platform/directory.hpp"

#include <cerrno>
#include <cstdint>
#include <cstdio>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <direct.h>
#include <fcntl.h>
#include <io.h>

#include "platform/paths.hpp"
#include "platform/text.hpp"
#include "platform/win32/attributes.hpp"

// A held directory is a handle opened without delete sharing, together with
// the held directory it was opened below: while it is held, no process can
// rename or remove it, so the paths through the chain keep naming the
// directories that were checked. Names below it are reached by those paths.
// Reparse points (links, junctions, mount points) are opened as themselves,
// never through, and then refused.

namespace vorn {

struct held_directory : held_directory_count {
  held_directory(HANDLE opened, directory_handle above) : handle(opened), parent(std::move(above)) {}
  ~held_directory() { ::CloseHandle(handle); }
  held_directory(const held_directory&) = delete;
  held_directory& operator=(const held_directory&) = delete;

  HANDLE handle;
  directory_handle parent;  // held as long as this one
};

const held_directory& directory_handle::held() const {
  return *static_cast<const held_directory*>(held_);
}

void directory_handle::release(const held_directory_count* held) {
  delete static_cast<const held_directory*>(held);
}

namespace {

// 100 ns units from 1601 to 1970.
constexpr std::int64_t FILE_TIME_OF_1970 = 116444736000000000;
constexpr DWORD HOLD_SHARING = FILE_SHARE_READ | FILE_SHARE_WRITE;  // no FILE_SHARE_DELETE
constexpr DWORD LISTING = FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE;

}  // namespace

namespace win32 {

// The runtime's own mapping: the errors of a write-protected or locked
// device give access denied, and any not listed an invalid argument.
int runtime_error(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_NO_MORE_FILES:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
      return ENOENT;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_ACCESS_DENIED:
    case ERROR_CURRENT_DIRECTORY:
    case ERROR_NETWORK_ACCESS_DENIED:
    case ERROR_CANNOT_MAKE:
    case ERROR_FAIL_I24:
    case ERROR_DRIVE_LOCKED:
    case ERROR_SEEK_ON_DEVICE:
    case ERROR_NOT_LOCKED:
    case ERROR_LOCK_FAILED:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_NOT_ENOUGH_QUOTA:
      return ENOMEM;
    case ERROR_DISK_FULL:
      return ENOSPC;
    default:
      return error >= ERROR_WRITE_PROTECT && error <= ERROR_SHARING_BUFFER_EXCEEDED ? EACCES
                                                                                  : EINVAL;
  }
}

}  // namespace win32

namespace {

using win32::runtime_error;

std::string native_below(const std::string& directory, const std::string& name) {
  return to_native(path_join(directory, name));
}

HANDLE open_directory(const std::string& native, DWORD flags) {
  return ::CreateFileA(native.c_str(), LISTING, HOLD_SHARING, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
}

DWORD attributes_of(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION information;
  if (::GetFileInformationByHandle(handle, &information) == 0) return INVALID_FILE_ATTRIBUTES;
  return information.dwFileAttributes;
}

}  // namespace

bool directory_handle::open(const std::string& path) {
  close();
  const HANDLE handle = open_directory(path.empty() ? std::string(".") : to_native(path), 0);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = runtime_error(::GetLastError());
    return false;
  }
  const DWORD attributes = attributes_of(handle);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    ::CloseHandle(handle);
    errno = ENOENT;
    return false;
  }
  held_ = new held_directory(handle, directory_handle());
  path_ = path;
  return true;
}

child_directory directory_handle::open_child(const std::string& name, bool make,
                                             directory_handle& child) const {
  child.close();
  const std::string native = native_below(path_, name);
  DWORD make_error = ERROR_SUCCESS;
  const bool made = make && ::CreateDirectoryA(native.c_str(), nullptr) != 0;
  if (make && !made && ::GetLastError() != ERROR_ALREADY_EXISTS) make_error = ::GetLastError();
  const HANDLE handle = open_directory(native, FILE_FLAG_OPEN_REPARSE_POINT);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = make_error != ERROR_SUCCESS ? make_error : ::GetLastError();
    errno = runtime_error(error);
    const DWORD attributes = ::GetFileAttributesA(native.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      return errno == ENOENT && make_error == ERROR_SUCCESS ? child_directory::missing
                                                            : child_directory::failed;
    }
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return child_directory::link;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return child_directory::not_directory;
    return child_directory::failed;
  }
  // The name is asked too: Wine opens a symbolic link of the host as what
  // it points to, and tells the link only by the name.
  DWORD attributes = attributes_of(handle);
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    attributes |= ::GetFileAttributesA(native.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT;
  }
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
      (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    ::CloseHandle(handle);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      errno = EACCES;
      return child_directory::failed;
    }
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? child_directory::link
                                                            : child_directory::not_directory;
  }
  child.held_ = new held_directory(handle, *this);
  child.path_ = path_join(path_, name);
  return made ? child_directory::made : child_directory::opened;
}

// The attributes of the name itself, where a link is not followed.
int directory_handle::status(const std::string& name, file_status& status,
                             bool through_link) const {
  if (through_link) return stat_path(path_join(path_, name), status);
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (::GetFileAttributesExA(native_below(path_, name).c_str(), GetFileExInfoStandard, &data) ==
      0) {
    return -1;
  }
  const bool directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  status.mode = static_cast<std::uint16_t>(
      (directory ? MODE_DIRECTORY : MODE_REGULAR) | 0x0100 |
      ((data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0 : MODE_WRITABLE));
  status.link = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  status.size =
      static_cast<std::int64_t>((std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow);
  const auto seconds = [](const FILETIME& time) {
    const auto value = (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
    return static_cast<std::int32_t>((static_cast<std::int64_t>(value) - FILE_TIME_OF_1970) /
                                     10000000);
  };
  status.mtime = seconds(data.ftLastWriteTime);
  status.atime = seconds(data.ftLastAccessTime);
  status.ctime = seconds(data.ftCreationTime);
  return 0;
}

// A file made new is opened by the system's call rather than the runtime's,
// with the right to delete it too, which an interruption needs to remove it
// (platform/interruption); the runtime's descriptor then wraps the handle.
bool directory_handle::open_file(const std::string& name, file_handle& file, int open_flags,
                                 int share_mode, int permission) const {
  file.close();
  const std::string native = native_below(path_, name);
  if ((open_flags & OPEN_CREATE) == 0 || (open_flags & OPEN_EXCLUSIVE) == 0) {
    const int opened = ::_sopen(native.c_str(), open_flags, share_mode, permission);
    if (opened == -1) return false;
    file.descriptor_ = opened;
    return true;
  }
  const DWORD access =
      GENERIC_READ | DELETE | ((open_flags & OPEN_READ_WRITE) != 0 ? GENERIC_WRITE : 0);
  const DWORD sharing = share_mode == SHARE_DENY_WRITE ? FILE_SHARE_READ : 0;
  const DWORD attributes =
      (permission & PERMISSION_WRITE) != 0 ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
  const HANDLE handle =
      ::CreateFileA(native.c_str(), access, sharing, nullptr, CREATE_NEW, attributes, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = runtime_error(::GetLastError());
    return false;
  }
  const int opened = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(handle),
                                       _O_BINARY | ((open_flags & OPEN_READ_WRITE) != 0 ? _O_RDWR : _O_RDONLY));
  if (opened == -1) {
    ::CloseHandle(handle);
    errno = EMFILE;
    return false;
  }
  file.descriptor_ = opened;
  return true;
}

// Opened as the extraction's own open would, sharing nothing; a link
// (reparse point) is opened as itself and passes, since it is replaced.
bool directory_handle::can_write_file(const std::string& name) const {
  const HANDLE handle =
      ::CreateFileA(native_below(path_, name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                    OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return true;
    errno = runtime_error(error);
    return false;
  }
  ::CloseHandle(handle);
  return true;
}

bool directory_handle::make_directory(const std::string& name) const {
  return ::_mkdir(native_below(path_, name).c_str()) == 0;
}

bool directory_handle::remove_file(const std::string& name) const {
  return std::remove(native_below(path_, name).c_str()) == 0;
}

bool directory_handle::remove_directory(const std::string& name) const {
  return ::RemoveDirectoryA(native_below(path_, name).c_str()) != 0;
}

bool directory_handle::rename_file(const std::string& from, const std::string& to) const {
  return ::MoveFileExA(native_below(path_, from).c_str(), native_below(path_, to).c_str(),
                       MOVEFILE_REPLACE_EXISTING) != 0;
}

bool directory_handle::flush() const { return true; }

void directory_handle::copy_properties(const std::string& name, file_handle& file) const {
  constexpr DWORD KEPT = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                         FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  const DWORD attributes = ::GetFileAttributesA(native_below(path_, name).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0 ||
      (attributes & KEPT) == 0) {
    return;
  }
  win32::apply_attributes(reinterpret_cast<HANDLE>(::_get_osfhandle(file.descriptor())),
                          attributes & KEPT);
}

namespace {

// Calls `change` with a handle of the held directory that may change its
// attributes and times, opened on the directory itself, never through a
// reparse point in its place.
template <typename Change>
void change_directory(const std::string& path, Change change) {
  const HANDLE handle =
      ::CreateFileA(to_native(path).c_str(), FILE_WRITE_ATTRIBUTES | FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return;
  const DWORD found = attributes_of(handle);
  if (found != INVALID_FILE_ATTRIBUTES && (found & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    change(handle);
  }
  ::CloseHandle(handle);
}

}  // namespace

void directory_handle::set_attributes(std::uint32_t attributes) const {
  change_directory(path_, [attributes](HANDLE handle) { win32::apply_attributes(handle, attributes); });
}

// Windows keeps no permission bits.
void directory_handle::set_metadata(const std::uint16_t* /*permissions*/,
                                    const std::int32_t* mtime) const {
  if (mtime == nullptr) return;
  change_directory(path_, [mtime](HANDLE handle) {
    const auto value =
        static_cast<std::uint64_t>(FILE_TIME_OF_1970 + std::int64_t{*mtime} * 10000000);
    FILETIME write;
    write.dwLowDateTime = static_cast<DWORD>(value);
    write.dwHighDateTime = static_cast<DWORD>(value >> 32);
    ::SetFileTime(handle, nullptr, nullptr, &write);
  });
}

}  // namespace vorn
