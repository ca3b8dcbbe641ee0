#include "platform/directory.hpp"

#include <cerrno>
#include <cstdint>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <direct.h>
#include <fcntl.h>
#include <io.h>

#include "platform/paths.hpp"
#include "platform/win32/attributes.hpp"
#include "platform/win32/wide_names.hpp"

// A held directory is a handle opened without delete sharing, together with
// the held directory it was opened below: while it is held, no process can
// rename or remove it, so the paths through the chain keep naming the
// directories that were checked. Names below it are reached by those paths,
// in the long wide form: the first directory's is resolved once, when it is
// opened, and every one below adds its name to its parent's as it stands.
// Reparse points (links, junctions, mount points) are opened as themselves,
// never through, and then refused.

namespace vorn {

struct held_directory : held_directory_count {
  held_directory(HANDLE opened, std::wstring at, directory_handle above)
      : handle(opened), system_path(std::move(at)), parent(std::move(above)) {}
  ~held_directory() { ::CloseHandle(handle); }
  held_directory(const held_directory&) = delete;
  held_directory& operator=(const held_directory&) = delete;

  HANDLE handle;
  std::wstring system_path;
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

// A reparse point is removed as the kind of file it is made as, never
// entered; a read-only attribute goes first, as it would keep the name.
bool remove_tree(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
  }
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    ::SetFileAttributesW(path.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  }
  const bool directory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  if (!directory) return ::DeleteFileW(path.c_str()) != 0;
  bool whole = true;
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileExW((path + L"\\*").c_str(), FindExInfoBasic, &found,
                                             FindExSearchNameMatch, nullptr, 0);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring_view name = found.cFileName;
        if (name != L"." && name != L"..") whole = remove_tree(path + L"\\" + found.cFileName) && whole;
      } while (::FindNextFileW(search, &found) != 0);
      ::FindClose(search);
    }
  }
  return ::RemoveDirectoryW(path.c_str()) != 0 && whole;
}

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

HANDLE open_directory(const std::wstring& path, DWORD flags) {
  return ::CreateFileW(path.c_str(), LISTING, HOLD_SHARING, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
}

DWORD attributes_of(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION information;
  if (::GetFileInformationByHandle(handle, &information) == 0) return INVALID_FILE_ATTRIBUTES;
  return information.dwFileAttributes;
}

// Seconds since 1970 UTC as a file time.
FILETIME file_time(std::int32_t seconds) {
  const auto value = static_cast<std::uint64_t>(FILE_TIME_OF_1970 + std::int64_t{seconds} * 10000000);
  FILETIME time;
  time.dwLowDateTime = static_cast<DWORD>(value);
  time.dwHighDateTime = static_cast<DWORD>(value >> 32);
  return time;
}

// The system path of `name` below the held directory `directory`.
std::wstring below(const held_directory& directory, const std::string& name) {
  return win32::system_path_below(directory.system_path, name);
}

}  // namespace

bool directory_handle::open(const std::string& path) {
  close();
  std::wstring system_path = win32::system_path(path.empty() ? std::string(".") : path);
  const HANDLE handle = open_directory(system_path, 0);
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
  held_ = new held_directory(handle, std::move(system_path), directory_handle());
  path_ = path;
  return true;
}

child_directory directory_handle::open_child(const std::string& name, bool make,
                                             directory_handle& child) const {
  child.close();
  std::wstring native = below(held(), name);
  DWORD make_error = ERROR_SUCCESS;
  const bool made = make && ::CreateDirectoryW(native.c_str(), nullptr) != 0;
  if (make && !made && ::GetLastError() != ERROR_ALREADY_EXISTS) make_error = ::GetLastError();
  const HANDLE handle = open_directory(native, FILE_FLAG_OPEN_REPARSE_POINT);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = make_error != ERROR_SUCCESS ? make_error : ::GetLastError();
    errno = runtime_error(error);
    const DWORD attributes = ::GetFileAttributesW(native.c_str());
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
    attributes |= ::GetFileAttributesW(native.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT;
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
  child.held_ = new held_directory(handle, std::move(native), *this);
  child.path_ = path_join(path_, name);
  return made ? child_directory::made : child_directory::opened;
}

int directory_handle::status(const std::string& name, file_status& status,
                             bool through_link) const {
  return win32::path_status(below(held(), name), through_link, status);
}

// A file made new is opened by the system's call rather than the runtime's,
// with the right to delete it too, which an interruption needs to remove it
// (platform/interruption); the runtime's descriptor then wraps the handle.
bool directory_handle::open_file(const std::string& name, file_handle& file, int open_flags,
                                 int share_mode, int permission) const {
  file.close();
  const std::wstring native = below(held(), name);
  if ((open_flags & OPEN_CREATE) == 0 || (open_flags & OPEN_EXCLUSIVE) == 0) {
    const int opened = ::_wsopen(native.c_str(), open_flags, share_mode, permission);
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
      ::CreateFileW(native.c_str(), access, sharing, nullptr, CREATE_NEW, attributes, nullptr);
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
      ::CreateFileW(below(held(), name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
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
  return ::_wmkdir(below(held(), name).c_str()) == 0;
}

// The user's temporary directory is the user's own already.
bool directory_handle::make_private_directory(const std::string& name) const {
  if (::CreateDirectoryW(below(held(), name).c_str(), nullptr) != 0) return true;
  errno = runtime_error(::GetLastError());
  return false;
}

bool directory_handle::remove_file(const std::string& name) const {
  return ::_wremove(below(held(), name).c_str()) == 0;
}

bool directory_handle::remove_tree(const std::string& name) const {
  return win32::remove_tree(below(held(), name));
}

bool directory_handle::remove_directory(const std::string& name) const {
  return ::RemoveDirectoryW(below(held(), name).c_str()) != 0;
}

bool links_know_their_kind() { return true; }

// Without the privilege to make links, Windows 10 and later make them for
// anyone in developer mode when asked to; earlier systems refuse that
// flag, and are asked again without it. A link is made only when it stands
// there afterwards: a system may report success for a call it does not
// carry out (Wine's is such a stub), and that is a refusal.
bool directory_handle::make_link(const std::string& name, const std::string& target,
                                 bool to_directory) const {
  const std::wstring link = below(held(), name);
  const std::wstring points_to = win32::to_wide(target);
  const DWORD kind = to_directory ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0;
  BOOLEAN made = ::CreateSymbolicLinkW(link.c_str(), points_to.c_str(),
                                       kind | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
  DWORD error = made != 0 ? ERROR_SUCCESS : ::GetLastError();
  if (error == ERROR_INVALID_PARAMETER) {
    made = ::CreateSymbolicLinkW(link.c_str(), points_to.c_str(), kind);
    error = made != 0 ? ERROR_SUCCESS : ::GetLastError();
  }
  if (made != 0) {
    if (::GetFileAttributesW(link.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    errno = ENOSYS;
    return false;
  }
  errno = error == ERROR_PRIVILEGE_NOT_HELD ? EACCES : runtime_error(error);
  return false;
}

void directory_handle::set_link_times(const std::string& name, std::int32_t mtime,
                                      const std::int32_t* atime, const std::int32_t* ctime) const {
  const HANDLE handle = ::CreateFileW(
      below(held(), name).c_str(), FILE_WRITE_ATTRIBUTES,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return;
  const FILETIME write = file_time(mtime);
  const FILETIME access = atime != nullptr ? file_time(*atime) : FILETIME{};
  const FILETIME creation = ctime != nullptr ? file_time(*ctime) : FILETIME{};
  ::SetFileTime(handle, ctime != nullptr ? &creation : nullptr, atime != nullptr ? &access : nullptr,
                &write);
  ::CloseHandle(handle);
}

bool directory_handle::rename_file(const std::string& from, const std::string& to) const {
  return ::MoveFileExW(below(held(), from).c_str(), below(held(), to).c_str(),
                       MOVEFILE_REPLACE_EXISTING) != 0;
}

bool directory_handle::flush() const { return true; }

void directory_handle::copy_properties(const std::string& name, file_handle& file) const {
  constexpr DWORD KEPT = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                         FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  const DWORD attributes = ::GetFileAttributesW(below(held(), name).c_str());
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
void change_directory(const std::wstring& path, Change change) {
  const HANDLE handle =
      ::CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES | FILE_READ_ATTRIBUTES,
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
  change_directory(held().system_path, [attributes](HANDLE handle) { win32::apply_attributes(handle, attributes); });
}

// Windows keeps no permission bits.
void directory_handle::set_metadata(const std::uint16_t* /*permissions*/,
                                    const std::int32_t* mtime) const {
  if (mtime == nullptr) return;
  change_directory(held().system_path, [mtime](HANDLE handle) {
    const FILETIME write = file_time(*mtime);
    ::SetFileTime(handle, nullptr, nullptr, &write);
  });
}

}  // namespace vorn
