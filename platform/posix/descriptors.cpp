#include "platform/posix/descriptors.hpp"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fault_injection.hpp"

namespace vorn::posix {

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

}  // namespace

int windows_error(int error) {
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

// Reading leaves the access time alone, as on Windows, so that reading a
// tree twice sees the same times; only the file's owner may ask that.
int open_for_reading(int directory, const char* native_path, int flags) {
  flags |= O_RDONLY | O_CLOEXEC;
  const int opened = ::openat(directory, native_path, flags | O_NOATIME);
  if (opened != -1 || errno != EPERM) return opened;
  return ::openat(directory, native_path, flags);
}

int open_descriptor(int directory, const std::string& native_path, int open_flags, int permission,
                    bool no_follow) {
  // As on Windows, a file created without the write permission is read-only
  // for everyone; the umask still applies.
  const mode_t create_mode = (permission & PERMISSION_WRITE) != 0 ? 0666 : 0444;
  const int flags = open_flags_to_posix(open_flags) | (no_follow ? O_NOFOLLOW : 0);
  int opened = -1;
  if (!fault_injection::fail_here("open", native_path.c_str())) {
    opened = (flags & O_ACCMODE) == O_RDONLY && (flags & O_CREAT) == 0
                 ? open_for_reading(directory, native_path.c_str(), flags)
                 : ::openat(directory, native_path.c_str(), flags, create_mode);
  }
  if (opened == -1) {
    errno = windows_error(errno);
    return -1;
  }
  // Opening a directory succeeds here for reading; Windows refuses it. (For
  // writing, open itself refuses a directory.)
  struct stat native;
  if ((open_flags & OPEN_READ_WRITE) == 0 && ::fstat(opened, &native) == 0 &&
      S_ISDIR(native.st_mode)) {
    ::close(opened);
    errno = EACCES;
    return -1;
  }
  return opened;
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
  status.link = S_ISLNK(native.stx_mode);
  status.size = static_cast<std::int64_t>(native.stx_size);
  status.mtime = static_cast<std::int32_t>(native.stx_mtime.tv_sec);
  status.atime = static_cast<std::int32_t>(native.stx_atime.tv_sec);
  status.ctime =
      (native.stx_mask & STATX_BTIME) != 0 ? static_cast<std::int32_t>(native.stx_btime.tv_sec) : 0;
  return 0;
}

}  // namespace vorn::posix
