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

namespace {

int open_flags_to_posix(int open_flags) {
  // OPEN_BINARY has no meaning here, and OPEN_RANDOM is only a caching hint.
  int flags = O_CLOEXEC | ((open_flags & OPEN_READ_WRITE) != 0 ? O_RDWR : O_RDONLY);
  if ((open_flags & OPEN_CREATE) != 0) {
    flags |= O_CREAT;
    // An exclusive create never reuses a name, not even a link's.
    if ((open_flags & OPEN_EXCLUSIVE) != 0) flags |= O_EXCL | O_NOFOLLOW;
  }
  if ((open_flags & OPEN_TRUNCATE) != 0) flags |= O_TRUNC;
  return flags;
}

// The error number the Windows runtime gives for the same failure.
int windows_open_error(int error) {
  switch (error) {
    case EISDIR:   // a directory cannot be opened as a file
    case EROFS:    // write-protected volume
    case ETXTBSY:  // a running program is locked against writing
    case EPERM:    // sealed, immutable or protected file
      return EACCES;
    case ENOTDIR:       // a parent component is a file: "path not found"
    case ENAMETOOLONG:  // a name beyond the system's limit
      return ENOENT;
    case ENFILE:  // the system's table is full rather than the process's
      return EMFILE;
    default:
      return error;
  }
}

// statx, because only it tells the birth time that Windows calls creation.
int status_of(int directory, const char* path, int flags, file_status& status) {
  struct statx native;
  if (fault_injection::fail_here("statx", path)) return -1;
  if (::statx(directory, path, flags, STATX_BASIC_STATS | STATX_BTIME, &native) != 0) return -1;
  std::uint16_t mode = 0;
  if (S_ISDIR(native.stx_mode)) mode |= MODE_DIRECTORY;
  if (S_ISREG(native.stx_mode)) mode |= MODE_REGULAR;
  if ((native.stx_mode & S_IWUSR) != 0) mode |= MODE_WRITABLE;
  status.mode = mode;
  status.size = static_cast<std::int64_t>(native.stx_size);
  status.mtime = static_cast<std::int32_t>(native.stx_mtime.tv_sec);
  status.atime = static_cast<std::int32_t>(native.stx_atime.tv_sec);
  status.ctime = (native.stx_mask & STATX_BTIME) != 0
                     ? static_cast<std::int32_t>(native.stx_btime.tv_sec)
                     : 0;
  return 0;
}

}  // namespace

bool file_handle::open(const std::string& path, int open_flags, int /*share_mode*/,
                       int permission) {
  close();
  // As on Windows, a file created without the write permission is read-only
  // for everyone; the umask still applies.
  const mode_t create_mode = (permission & PERMISSION_WRITE) != 0 ? 0666 : 0444;
  const std::string native_path = to_native(path);
  const int flags = open_flags_to_posix(open_flags);
  int opened = -1;
  if (!fault_injection::fail_here("open", native_path.c_str())) {
    // Reading leaves the access time alone, as on Windows, so that reading
    // a tree twice sees the same times; only the file's owner may ask that.
    if ((flags & O_ACCMODE) == O_RDONLY) opened = ::open(native_path.c_str(), flags | O_NOATIME);
    if (opened == -1 && ((flags & O_ACCMODE) != O_RDONLY || errno == EPERM)) {
      opened = ::open(native_path.c_str(), flags, create_mode);
    }
  }
  if (opened == -1) {
    errno = windows_open_error(errno);
    return false;
  }
  // Opening a directory succeeds here for reading; Windows refuses it. (For
  // writing, open itself refuses a directory.)
  struct stat native;
  if ((open_flags & OPEN_READ_WRITE) == 0 && ::fstat(opened, &native) == 0 &&
      S_ISDIR(native.st_mode)) {
    ::close(opened);
    errno = EACCES;
    return false;
  }
  descriptor_ = opened;
  return true;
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
    case 0: whence = SEEK_SET; break;
    case 1: whence = SEEK_CUR; break;
    case 2: whence = SEEK_END; break;
    default: errno = EINVAL; return -1;
  }
  if (fault_injection::fail_here("lseek")) return -1;
  return ::lseek(descriptor_, offset, whence);
}

// The kernel's status counts every byte written so far; unlike the Windows
// runtime it needs no flush first, and a flush to the disk would be slow.
int file_handle::stat(file_status& status) {
  return status_of(descriptor_, "", AT_EMPTY_PATH, status);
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
// file's size, so nothing has to be cut back (on some file systems cutting
// freshly reserved blocks away costs more than writing them), and a file
// written up to that size next uses them. A file-size limit (with SIGXFSZ
// ignored) fails the same way as a full volume; such a reservation does not
// meet the limit, so it is checked by hand. Where the file system cannot
// reserve past the end, the file grows and is cut back.
bool file_handle::try_growth(std::int64_t size, std::uint64_t count) {
  struct rlimit limit;
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      static_cast<std::uint64_t>(size) + count > limit.rlim_cur) {
    return false;
  }
  if (fault_injection::fail_here("fallocate")) return false;
  if (::fallocate(descriptor_, FALLOC_FL_KEEP_SIZE, size, static_cast<off_t>(count)) == 0) {
    seek(size, 0);
    return true;
  }
  if (errno != EOPNOTSUPP && errno != ENOSYS) return false;
  const bool reserved = !fault_injection::fail_here("posix_fallocate") &&
                        ::posix_fallocate(descriptor_, size, static_cast<off_t>(count)) == 0;
  set_size(size);
  return reserved;
}

int stat_path(const std::string& path, file_status& status) {
  return status_of(AT_FDCWD, to_native(path).c_str(), 0, status);
}

bool make_directory(const std::string& path) {
  const std::string native_path = to_native(path);
  return !fault_injection::fail_here("mkdir", native_path.c_str()) &&
         ::mkdir(native_path.c_str(), 0777) == 0;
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
void set_attributes(const std::string& path, std::uint32_t attributes) {
  const std::string native_path = to_native(path);
  struct stat native;
  if (fault_injection::fail_here("lstat", native_path.c_str()) ||
      ::lstat(native_path.c_str(), &native) != 0 || !S_ISREG(native.st_mode)) {
    return;
  }
  constexpr mode_t ALL_WRITE = S_IWUSR | S_IWGRP | S_IWOTH;
  const mode_t permissions = native.st_mode & 07777;
  const mode_t wanted = (attributes & ATTRIBUTE_READ_ONLY) != 0 ? permissions & ~ALL_WRITE
                                                                 : permissions | S_IWUSR;
  if (wanted == permissions || fault_injection::fail_here("fchmodat", native_path.c_str())) return;
  ::fchmodat(AT_FDCWD, native_path.c_str(), wanted, AT_SYMLINK_NOFOLLOW);
}

bool rename_file(const std::string& from, const std::string& to) {
  const std::string native_from = to_native(from);
  return !fault_injection::fail_here("rename", native_from.c_str()) &&
         ::rename(native_from.c_str(), to_native(to).c_str()) == 0;
}

bool is_symbolic_link(const std::string& path) {
  const std::string native_path = to_native(path);
  struct stat native;
  if (fault_injection::fail_here("lstat", native_path.c_str()) ||
      ::lstat(native_path.c_str(), &native) != 0) {
    return errno != ENOENT && errno != ENOTDIR;
  }
  return S_ISLNK(native.st_mode);
}

int read_descriptor(int descriptor, void* buffer, unsigned count) {
  if (fault_injection::fail_here("read")) return -1;
  for (;;) {
    const ssize_t got = ::read(descriptor, buffer, count);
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
