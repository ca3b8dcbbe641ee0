#include "platform/source_status.hpp"

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "platform/fault_injection.hpp"
#include "platform/paths.hpp"
#include "platform/posix/descriptors.hpp"
#include "platform/text.hpp"

// Every open here takes O_NONBLOCK, so that a named pipe without a writer
// or a device opens at once instead of waiting; what was opened is then
// known from fstat of its descriptor. The walk's names below a directory
// are resolved from its descriptor (the *at calls).

namespace vorn {

namespace {

source_kind kind_of(mode_t mode) {
  if (S_ISREG(mode)) return source_kind::regular;
  if (S_ISDIR(mode)) return source_kind::directory;
  if (S_ISLNK(mode)) return source_kind::symbolic_link;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return source_kind::device;
  if (S_ISFIFO(mode)) return source_kind::fifo;
  if (S_ISSOCK(mode)) return source_kind::socket;
  return source_kind::other;
}

// statx, because only it tells the birth time.
bool status_below(int directory, const char* path, int flags, source_status& status) {
  struct statx native;
  if (fault_injection::fail_here("statx", path) ||
      ::statx(directory, path, flags, STATX_BASIC_STATS | STATX_BTIME, &native) != 0) {
    return false;
  }
  status.kind = kind_of(native.stx_mode);
  status.size = native.stx_size;
  status.mtime = native.stx_mtime.tv_sec;
  status.atime = native.stx_atime.tv_sec;
  status.creation.reset();
  if ((native.stx_mask & STATX_BTIME) != 0) status.creation = native.stx_btime.tv_sec;
  status.owner_writable = (native.stx_mode & S_IWUSR) != 0;
  status.permissions = static_cast<std::uint16_t>(native.stx_mode & 0777);
  status.identity = {makedev(native.stx_dev_major, native.stx_dev_minor), native.stx_ino};
  return true;
}

// A name below a held directory is one component; one holding '/' would
// be a path to the system, with links on the way followed.
bool is_component(const std::string& native) {
  return !native.empty() && native.find('/') == std::string::npos && native != "." &&
         native != "..";
}

// Opens `native` below `directory` for reading, never waiting, and fills
// `status` from the descriptor; -1 with errno as the system left it.
int open_looked_at(int directory, const std::string& native, int flags, source_status& status) {
  if (fault_injection::fail_here("open", native.c_str())) return -1;
  const int opened = posix::open_for_reading(directory, native.c_str(), flags | O_NONBLOCK | O_NOCTTY);
  if (opened == -1) return -1;
  if (!status_below(opened, "", AT_EMPTY_PATH, status)) {
    const int error = errno;
    ::close(opened);
    errno = error;
    return -1;
  }
  return opened;
}

// The link's text, as readlink gives it; the buffer grows until it fits,
// since readlink cuts without saying so.
bool link_text(int directory, const char* path, std::string& target) {
  target.assign(256, '\0');
  for (;;) {
    const ssize_t length = fault_injection::fail_here("readlink", path)
                               ? -1
                               : ::readlinkat(directory, path, target.data(), target.size());
    if (length < 0) {
      errno = posix::windows_error(errno);
      return false;
    }
    if (static_cast<std::size_t>(length) < target.size()) {
      target.resize(static_cast<std::size_t>(length));
      return true;
    }
    target.resize(target.size() * 2);
  }
}

}  // namespace

bool read_source_link(const std::string& path, std::string& target) {
  return link_text(AT_FDCWD, to_native(path).c_str(), target);
}

bool query_source_status(const std::string& path, bool follow_links, source_status& status) {
  return status_below(AT_FDCWD, to_native(path).c_str(), follow_links ? 0 : AT_SYMLINK_NOFOLLOW,
                      status);
}

// O_NOFOLLOW refuses a link at the last component with ELOOP, which then
// stands for the link itself.
bool open_source_file(const std::string& path, bool follow_links, file_handle& file,
                      source_status& status) {
  file.close();
  const int opened = open_looked_at(AT_FDCWD, to_native(path), follow_links ? 0 : O_NOFOLLOW, status);
  if (opened != -1) {
    file.descriptor_ = opened;
    return true;
  }
  if (errno == ELOOP && !follow_links) {
    status = {};
    status.kind = source_kind::symbolic_link;
    return true;
  }
  errno = posix::windows_error(errno);
  return false;
}

void source_directory::close() {
  if (handle_ == -1) return;
  ::close(static_cast<int>(handle_));
  handle_ = -1;
}

bool source_directory::open(const std::string& path, bool follow_links, source_status& status) {
  close();
  const std::string native = path.empty() ? std::string(".") : to_native(path);
  const int opened =
      open_looked_at(AT_FDCWD, native, O_DIRECTORY | (follow_links ? 0 : O_NOFOLLOW), status);
  if (opened == -1) {
    errno = posix::windows_error(errno);
    return false;
  }
  handle_ = opened;
  path_ = path;
  return true;
}

bool source_directory::open(const source_directory& parent, const std::string& name,
                            bool follow_links, source_status& status) {
  close();
  if (!is_component(name)) {
    errno = EINVAL;
    return false;
  }
  const int opened = open_looked_at(static_cast<int>(parent.handle_), name,
                                    O_DIRECTORY | (follow_links ? 0 : O_NOFOLLOW), status);
  if (opened == -1) {
    errno = posix::windows_error(errno);
    return false;
  }
  handle_ = opened;
  path_ = path_join(parent.path_, from_native(name));
  return true;
}

// The listing reads through a descriptor of its own, which closedir closes.
bool source_directory::list(std::vector<std::string>& names) const {
  names.clear();
  if (fault_injection::fail_here("fdopendir", to_native(path_).c_str())) return false;
  const int listing = ::fcntl(static_cast<int>(handle_), F_DUPFD_CLOEXEC, 0);
  if (listing == -1) return false;
  DIR* const directory = ::fdopendir(listing);
  if (directory == nullptr) {
    const int error = errno;
    ::close(listing);
    errno = error;
    return false;
  }
  ::rewinddir(directory);
  errno = 0;
  while (const dirent* entry = ::readdir(directory)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
    errno = 0;
  }
  const int error = errno;
  ::closedir(directory);
  errno = error;
  return error == 0;
}

bool source_directory::read_link(const std::string& name, std::string& target) const {
  if (!is_component(name)) {
    errno = EINVAL;
    return false;
  }
  return link_text(static_cast<int>(handle_), name.c_str(), target);
}

bool source_directory::query(const std::string& name, bool follow_links,
                             source_status& status) const {
  if (!is_component(name)) {
    errno = EINVAL;
    return false;
  }
  return status_below(static_cast<int>(handle_), name.c_str(),
                      follow_links ? 0 : AT_SYMLINK_NOFOLLOW, status);
}

}  // namespace vorn
