#include "platform/file.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fault_injection.hpp"
#include "platform/posix/descriptors.hpp"
#include "platform/text.hpp"

// Our own file layer with the results the Windows runtime gives: its open
// flag values, its error numbers after a failed open, its mode word bits.
// Linux shares the numbers that matter (ENOENT 2, EACCES 13, EINVAL 22,
// EMFILE 24); the errors Windows reports under another name are renamed
// here. Share modes have no counterpart in POSIX (locks are advisory), so
// they are accepted and ignored.
//
// Each call into the system that can fail first asks fault_injection, which
// in test builds can make it fail (platform/fault_injection.hpp).

namespace vorn {

bool file_handle::open(const std::string& path, int open_flags, int /*share_mode*/,
                       int permission) {
  close();
  descriptor_ = posix::open_descriptor(AT_FDCWD, to_native(path), open_flags, permission, false);
  return descriptor_ != -1;
}

void file_handle::close() {
  if (descriptor_ == -1) return;
  // Linux releases the descriptor even when close reports an error, so a
  // retry could close another file's descriptor.
  ::close(descriptor_);
  descriptor_ = -1;
}

std::int64_t file_handle::seek(std::int64_t offset, int origin) {
  int whence = 0;
  switch (origin) {
    case SEEK_FROM_START: whence = SEEK_SET; break;
    case SEEK_FROM_CURRENT: whence = SEEK_CUR; break;
    case SEEK_FROM_END: whence = SEEK_END; break;
    default: errno = EINVAL; return -1;
  }
  if (fault_injection::fail_here("lseek")) return -1;
  return ::lseek(descriptor_, offset, whence);
}

// The kernel's status counts every byte written so far; unlike the Windows
// runtime it needs no flush first, and a flush to the disk would be slow.
int file_handle::stat(file_status& status) {
  return posix::status_of(descriptor_, "", AT_EMPTY_PATH, status);
}

bool file_handle::set_size(std::int64_t position) {
  if (!fault_injection::fail_here("ftruncate")) {
    const int ignored = ::ftruncate(descriptor_, position);
    static_cast<void>(ignored);
  }
  ::lseek(descriptor_, position, SEEK_SET);
  return true;
}

// POSIX keeps no creation time; that argument is accepted and ignored.
void file_handle::set_times(std::int32_t write_time, const std::int32_t* /*creation_time*/,
                            const std::int32_t* access_time) {
  struct timespec times[2] = {};
  times[0].tv_nsec = UTIME_OMIT;
  if (access_time != nullptr) {
    times[0].tv_sec = *access_time;
    times[0].tv_nsec = 0;
  }
  times[1].tv_sec = write_time;
  if (fault_injection::fail_here("futimens")) return;
  ::futimens(descriptor_, times);
}

// A write far past the end would only make a sparse file, so the blocks are
// reserved for real. They are reserved past the end without changing the
// file's size, so nothing has to be cut back here, and a file written up to
// that size next uses them. (Cutting a new file back to nothing at once would cost
// more than the check: ext4 then writes the file out when it is closed.) A
// file-size limit (with SIGXFSZ ignored) fails the same way as a full
// volume; such a reservation does not meet the limit, so it is checked by
// hand. Where the file system cannot reserve past the end, the file grows
// and is cut back.
bool file_handle::try_growth(std::int64_t size, std::uint64_t count) {
  if (!size_allowed(static_cast<std::uint64_t>(size) + count)) return false;
  if (fault_injection::fail_here("fallocate")) return false;
  if (::fallocate(descriptor_, FALLOC_FL_KEEP_SIZE, size, static_cast<off_t>(count)) == 0) {
    seek(size, SEEK_FROM_START);
    return true;
  }
  if (errno != EOPNOTSUPP && errno != ENOSYS) return false;
  const bool reserved = !fault_injection::fail_here("posix_fallocate") &&
                        ::posix_fallocate(descriptor_, size, static_cast<off_t>(count)) == 0;
  set_size(size);
  return reserved;
}

bool file_handle::size_allowed(std::uint64_t size) {
  struct rlimit limit;
  return ::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
         size <= limit.rlim_cur;
}

int stat_path(const std::string& path, file_status& status) {
  return posix::status_of(AT_FDCWD, to_native(path).c_str(), 0, status);
}

bool make_directory(const std::string& path) {
  const std::string native_path = to_native(path);
  if (!fault_injection::fail_here("mkdir", native_path.c_str()) &&
      ::mkdir(native_path.c_str(), 0777) == 0) {
    return true;
  }
  errno = posix::windows_error(errno);
  return false;
}

// Removes files only, as on Windows: a directory is never removed here.
bool remove_file(const std::string& path) {
  const std::string native_path = to_native(path);
  return !fault_injection::fail_here("unlink", native_path.c_str()) &&
         ::unlink(native_path.c_str()) == 0;
}

// Only the read-only bit has a POSIX form: set, it takes every write
// permission away; clear, it gives the owner's back. Windows ignores the bit
// on a directory when files are made inside, so directories keep theirs,
// and a link is never followed.
namespace {

mode_t with_attributes(mode_t permissions, std::uint32_t attributes) {
  constexpr mode_t ALL_WRITE = S_IWUSR | S_IWGRP | S_IWOTH;
  return (attributes & ATTRIBUTE_READ_ONLY) != 0 ? permissions & ~ALL_WRITE
                                                 : permissions | S_IWUSR;
}

}  // namespace

void set_attributes(const std::string& path, std::uint32_t attributes) {
  const std::string native_path = to_native(path);
  struct stat native;
  if (fault_injection::fail_here("lstat", native_path.c_str()) ||
      ::lstat(native_path.c_str(), &native) != 0 || !S_ISREG(native.st_mode)) {
    return;
  }
  const mode_t permissions = native.st_mode & 07777;
  const mode_t wanted = with_attributes(permissions, attributes);
  if (wanted == permissions || fault_injection::fail_here("fchmodat", native_path.c_str())) return;
  ::fchmodat(AT_FDCWD, native_path.c_str(), wanted, AT_SYMLINK_NOFOLLOW);
}

void file_handle::set_permissions(std::uint16_t bits) {
  if (fault_injection::fail_here("fchmod")) return;
  ::fchmod(descriptor_, static_cast<mode_t>(bits & PERMISSION_BITS));
}

bool file_handle::flush() {
  return !fault_injection::fail_here("fsync") && ::fsync(descriptor_) == 0;
}

void file_handle::start_flush(std::int64_t offset, std::int64_t count) {
#ifdef SYNC_FILE_RANGE_WRITE
  if (fault_injection::fail_here("sync_file_range")) return;
  ::sync_file_range(descriptor_, offset, count, SYNC_FILE_RANGE_WRITE);
#else
  static_cast<void>(offset);
  static_cast<void>(count);
#endif
}

void file_handle::set_attributes(std::uint32_t attributes) {
  struct stat native;
  if (fault_injection::fail_here("fstat") || ::fstat(descriptor_, &native) != 0 ||
      !S_ISREG(native.st_mode)) {
    return;
  }
  const mode_t permissions = native.st_mode & 07777;
  const mode_t wanted = with_attributes(permissions, attributes);
  if (wanted == permissions || fault_injection::fail_here("fchmod")) return;
  ::fchmod(descriptor_, wanted);
}

int read_descriptor(int descriptor, void* buffer, unsigned count) {
  if (fault_injection::fail_here("read")) return -1;
  for (;;) {
    const ssize_t got = ::read(descriptor, buffer, count);
    if (got >= 0 || errno != EINTR) return static_cast<int>(got);
  }
}

int read_descriptor_at(int descriptor, void* buffer, unsigned count, std::int64_t position) {
  if (fault_injection::fail_here("pread")) return -1;
  for (;;) {
    const ssize_t got = ::pread(descriptor, buffer, count, static_cast<off_t>(position));
    if (got >= 0 || errno != EINTR) return static_cast<int>(got);
  }
}

// Writes everything unless an error stops it, as the Windows runtime does
// for files; a short count then tells the caller what reached the file.
int write_descriptor(int descriptor, const void* data, unsigned count) {
  const char* next = static_cast<const char*>(data);
  count = std::min(count, static_cast<unsigned>(std::numeric_limits<int>::max()));
  unsigned written = 0;
  if (fault_injection::fail_here("write")) return -1;
  while (written < count) {
    const ssize_t put = ::write(descriptor, next + written, count - written);
    if (put < 0) {
      if (errno == EINTR) continue;
      return written > 0 ? static_cast<int>(written) : -1;
    }
    if (put == 0) break;
    written += static_cast<unsigned>(put);
  }
  return static_cast<int>(written);
}

}  // namespace vorn
