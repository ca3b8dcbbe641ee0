#include "platform/file.hpp"

#include <cerrno>
#include <cstdint>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <io.h>
#include <sys/stat.h>

#include "platform/win32/attributes.hpp"
#include "platform/win32/wide_names.hpp"

// The runtime's low-level file interface and the kernel's calls, with the
// flag values, error numbers and mode word exactly as they give them. Every
// path reaches them in its long wide form (platform/win32/wide_names.hpp).

namespace vorn {

namespace {

HANDLE system_handle(int descriptor) {
  return reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor));
}

int to_status(const struct _stati64& native, file_status& status) {
  status.mode = native.st_mode;
  status.size = native.st_size;
  status.mtime = static_cast<std::int32_t>(native.st_mtime);
  status.atime = static_cast<std::int32_t>(native.st_atime);
  status.ctime = static_cast<std::int32_t>(native.st_ctime);  // creation, on Windows
  return 0;
}

// 100 ns units from 1601 to 1970.
constexpr std::int64_t FILE_TIME_OF_1970 = 116444736000000000;

std::int32_t unix_seconds(const FILETIME& time) {
  const auto value = (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
  return static_cast<std::int32_t>((static_cast<std::int64_t>(value) - FILE_TIME_OF_1970) /
                                   10000000);
}

// The mode word the runtime gives for these attributes.
std::uint16_t mode_of(DWORD attributes) {
  const bool directory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  return static_cast<std::uint16_t>((directory ? MODE_DIRECTORY : MODE_REGULAR) | 0x0100 |
                                    ((attributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0 : MODE_WRITABLE));
}

void fill_status(DWORD attributes, DWORD size_high, DWORD size_low, const FILETIME& write,
                 const FILETIME& access, const FILETIME& creation, file_status& status) {
  status.mode = mode_of(attributes);
  status.link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  status.size = static_cast<std::int64_t>((std::uint64_t{size_high} << 32) | size_low);
  status.mtime = unix_seconds(write);
  status.atime = unix_seconds(access);
  status.ctime = unix_seconds(creation);
}

// Seconds since 1970 UTC as a file time (100 ns units since 1601).
FILETIME to_file_time(std::int64_t base, std::int32_t seconds) {
  const auto value = static_cast<std::uint64_t>(base + std::int64_t{seconds} * 10000000);
  FILETIME time;
  time.dwLowDateTime = static_cast<DWORD>(value);
  time.dwHighDateTime = static_cast<DWORD>(value >> 32);
  return time;
}

}  // namespace

bool file_handle::open(const std::string& path, int open_flags, int share_mode, int permission) {
  close();
  const int opened =
      ::_wsopen(win32::system_path(path).c_str(), open_flags, share_mode, permission);
  if (opened == -1) return false;
  descriptor_ = opened;
  return true;
}

void file_handle::close() {
  if (descriptor_ == -1) return;
  ::_close(descriptor_);
  descriptor_ = -1;
}

std::int64_t file_handle::seek(std::int64_t offset, int origin) {
  return ::_lseeki64(descriptor_, offset, origin);
}

// No flush first: the system's view of an open file's size is current
// without one, and a flush before every file written (can_extend asks for
// the size of each new output file) forces a wait for the disk per file.
int file_handle::stat(file_status& status) {
  struct _stati64 native;
  if (::_fstati64(descriptor_, &native) != 0) return -1;
  return to_status(native, status);
}

bool file_handle::set_size(std::int64_t position) {
  seek(position, SEEK_FROM_START);
  ::SetEndOfFile(system_handle(descriptor_));
  return true;
}

void file_handle::set_times(std::int32_t write_time, const std::int32_t* creation_time,
                            const std::int32_t* access_time) {
  const HANDLE handle = system_handle(descriptor_);
  SYSTEMTIME epoch = {};
  epoch.wYear = 1970;
  epoch.wMonth = 1;
  epoch.wDayOfWeek = 4;  // a Thursday
  epoch.wDay = 1;
  FILETIME epoch_time = {};
  ::SystemTimeToFileTime(&epoch, &epoch_time);
  const auto base = static_cast<std::int64_t>(
      (std::uint64_t{epoch_time.dwHighDateTime} << 32) | epoch_time.dwLowDateTime);
  const FILETIME write = to_file_time(base, write_time);
  FILETIME creation = {};
  FILETIME access = {};
  if (creation_time != nullptr) creation = to_file_time(base, *creation_time);
  if (access_time != nullptr) access = to_file_time(base, *access_time);
  ::SetFileTime(handle, creation_time != nullptr ? &creation : nullptr,
                access_time != nullptr ? &access : nullptr, &write);
}

// Writing the last byte makes the file system allocate the whole range.
bool file_handle::try_growth(std::int64_t size, std::uint64_t count) {
  const std::int64_t target = size + static_cast<std::int64_t>(count - 1);
  if (seek(target, SEEK_FROM_START) != target) return false;
  const char byte = 0;
  const bool written = write(&byte, 1) == 1;
  set_size(size);
  return written;
}

bool file_handle::size_allowed(std::uint64_t /*size*/) { return true; }

// The system's calls rather than the runtime's status query, which finds
// no path that holds a '?', as every path in the \\?\ form does.
int stat_path(const std::string& path, file_status& status) {
  return win32::path_status(win32::system_path(path), false, status);
}

bool make_directory(const std::string& path) {
  return ::_wmkdir(win32::system_path(path).c_str()) == 0;
}

bool remove_file(const std::string& path) {
  return ::_wremove(win32::system_path(path).c_str()) == 0;
}

void set_attributes(const std::string& path, std::uint32_t attributes) {
  ::SetFileAttributesW(win32::system_path(path).c_str(), attributes);
}

namespace win32 {

// Through a link, what it leads to is opened and asked.
int path_status(const std::wstring& path, bool through_link, file_status& status) {
  if (!through_link) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) == 0) {
      errno = runtime_error(::GetLastError());
      return -1;
    }
    fill_status(data.dwFileAttributes, data.nFileSizeHigh, data.nFileSizeLow,
                data.ftLastWriteTime, data.ftLastAccessTime, data.ftCreationTime, status);
    return 0;
  }
  const HANDLE handle = ::CreateFileW(path.c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = runtime_error(::GetLastError());
    return -1;
  }
  BY_HANDLE_FILE_INFORMATION information;
  const bool known = ::GetFileInformationByHandle(handle, &information) != 0;
  if (!known) errno = runtime_error(::GetLastError());
  ::CloseHandle(handle);
  if (!known) return -1;
  fill_status(information.dwFileAttributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_REPARSE_POINT),
              information.nFileSizeHigh, information.nFileSizeLow, information.ftLastWriteTime,
              information.ftLastAccessTime, information.ftCreationTime, status);
  return 0;
}

void apply_attributes(HANDLE handle, DWORD attributes) {
  constexpr DWORD SETTABLE = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                             FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                             FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_OFFLINE |
                             FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  FILE_BASIC_INFO information = {};
  // Zero would leave the attributes as they are; "normal" clears them.
  information.FileAttributes =
      (attributes & SETTABLE) != 0 ? attributes & SETTABLE : FILE_ATTRIBUTE_NORMAL;
  ::SetFileInformationByHandle(handle, FileBasicInfo, &information, sizeof information);
}

}  // namespace win32

void file_handle::set_permissions(std::uint16_t /*bits*/) {}

bool file_handle::flush() { return ::_commit(descriptor_) == 0; }

// FlushFileBuffers, the only call there is, waits for the disk.
void file_handle::start_flush(std::int64_t /*offset*/, std::int64_t /*count*/) {}

// On the open file, so that the word lands on no other.
void file_handle::set_attributes(std::uint32_t attributes) {
  win32::apply_attributes(system_handle(descriptor_), attributes);
}

int read_descriptor(int descriptor, void* buffer, unsigned count) {
  return ::_read(descriptor, buffer, count);
}

// ReadFile with the offset in an OVERLAPPED record. On a handle opened for
// synchronous use the system still moves the handle's file pointer, so
// callers that share a handle between threads read only this way.
int read_descriptor_at(int descriptor, void* buffer, unsigned count, std::int64_t position) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(position));
  at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(position) >> 32);
  DWORD got = 0;
  if (!::ReadFile(system_handle(descriptor), buffer, count, &got, &at)) {
    return ::GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
  }
  return static_cast<int>(got);
}

int write_descriptor(int descriptor, const void* data, unsigned count) {
  return ::_write(descriptor, data, count);
}

}  // namespace vorn
