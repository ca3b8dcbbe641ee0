#include "platform/directory.hpp"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fault_injection.hpp"
#include "platform/paths.hpp"
#include "platform/posix/descriptors.hpp"
#include "platform/posix/tree_removal.hpp"
#include "platform/text.hpp"

// A held directory is its descriptor, and every name below it is resolved
// from there by the *at calls, with links refused or left unfollowed.

namespace vorn {

held_directory::~held_directory() { ::close(descriptor); }

const held_directory& directory_handle::held() const {
  return *static_cast<const held_directory*>(held_);
}

void directory_handle::release(const held_directory_count* held) {
  delete static_cast<const held_directory*>(held);
}

namespace {

// A name below a held directory is one component; one holding '/' would
// be a path to the system, with links on the way followed.
bool is_component(const std::string& native) {
  return !native.empty() && native.find('/') == std::string::npos && native != "." &&
         native != "..";
}

// The fault-injection point of a call on `name` below `directory`, recorded
// with the path it stands for.
bool fails(const char* call, [[maybe_unused]] const std::string& directory,
           [[maybe_unused]] const std::string& name) {
#ifdef VORN_FAULT_INJECTION
  return fault_injection::fail_here(call, to_native(path_join(directory, name)).c_str());
#else
  return fault_injection::fail_here(call);
#endif
}

}  // namespace

bool directory_handle::open(const std::string& path) {
  close();
  const std::string native = path.empty() ? std::string(".") : to_native(path);
  if (fault_injection::fail_here("open", native.c_str())) return false;
  const int descriptor = ::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor == -1) {
    errno = posix::windows_error(errno);
    return false;
  }
  held_ = new held_directory(descriptor);
  path_ = path;
  return true;
}

// Opened first, made only when missing: most directories on an entry's
// way are there already.
child_directory directory_handle::open_child(const std::string& name, bool make,
                                             directory_handle& child) const {
  child.close();
  const std::string native = to_native(name);
  if (!is_component(native)) {
    errno = EINVAL;
    return child_directory::failed;
  }
  const int parent = held().descriptor;
  const auto open_directory = [&]() {
    if (fails("open", path_, name)) return -1;
    return ::openat(parent, native.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  };
  int descriptor = open_directory();
  int make_error = 0;
  bool made = false;
  if (descriptor == -1 && errno == ENOENT && make) {
    made = !fails("mkdir", path_, name) && ::mkdirat(parent, native.c_str(), 0777) == 0;
    if (!made && errno != EEXIST) make_error = errno;
    if (make_error == 0) descriptor = open_directory();
  }
  if (descriptor != -1) {
    child.held_ = new held_directory(descriptor);
    child.path_ = path_join(path_, name);
    return made ? child_directory::made : child_directory::opened;
  }
  const int open_error = make_error != 0 ? make_error : errno;
  struct stat native_status;
  if (::fstatat(parent, native.c_str(), &native_status, AT_SYMLINK_NOFOLLOW) != 0) {
    errno = posix::windows_error(open_error);
    return open_error == ENOENT ? child_directory::missing : child_directory::failed;
  }
  if (S_ISLNK(native_status.st_mode)) return child_directory::link;
  if (!S_ISDIR(native_status.st_mode)) return child_directory::not_directory;
  errno = posix::windows_error(open_error);
  return child_directory::failed;
}

int directory_handle::status(const std::string& name, file_status& status,
                             bool through_link) const {
  const std::string native = to_native(name);
  if (!is_component(native)) return -1;
  return posix::status_of(held().descriptor, native.c_str(), through_link ? 0 : AT_SYMLINK_NOFOLLOW,
                          status);
}

bool directory_handle::open_file(const std::string& name, file_handle& file, int open_flags,
                                 int /*share_mode*/, int permission) const {
  file.close();
  const std::string native = to_native(name);
  if (!is_component(native)) {
    errno = ENOENT;
    return false;
  }
  file.descriptor_ =
      posix::open_descriptor(held().descriptor, native, open_flags, permission, true);
  return file.is_open();
}

// POSIX has no share modes: a file that may be opened for writing may as
// well be replaced. The one refusal to foresee is access denied, which a
// rename over the file would not meet, but an open of it would. Only a
// plain file is opened (a device could act on an open); a running program
// is busy for writing, yet it may be replaced.
bool directory_handle::can_write_file(const std::string& name) const {
  const std::string native = to_native(name);
  struct stat native_status;
  if (!is_component(native) ||
      ::fstatat(held().descriptor, native.c_str(), &native_status, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(native_status.st_mode)) {
    return true;
  }
  if (fails("open", path_, name)) return false;
  const int descriptor =
      ::openat(held().descriptor, native.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (descriptor != -1) {
    ::close(descriptor);
    return true;
  }
  if (errno == ELOOP || errno == ETXTBSY) return true;
  errno = posix::windows_error(errno);
  return false;
}

bool directory_handle::make_directory(const std::string& name) const {
  const std::string native = to_native(name);
  if (!is_component(native)) return false;
  if (!fails("mkdir", path_, name) && ::mkdirat(held().descriptor, native.c_str(), 0777) == 0) {
    return true;
  }
  errno = posix::windows_error(errno);
  return false;
}

bool directory_handle::make_private_directory(const std::string& name) const {
  const std::string native = to_native(name);
  if (!is_component(native)) return false;
  if (!fails("mkdir", path_, name) && ::mkdirat(held().descriptor, native.c_str(), S_IRWXU) == 0) {
    return true;
  }
  errno = posix::windows_error(errno);
  return false;
}

bool directory_handle::remove_tree(const std::string& name) const {
  const std::string native = to_native(name);
  return is_component(native) && !fails("rmdir", path_, name) &&
         posix::remove_tree(held().descriptor, native.c_str());
}

bool directory_handle::remove_file(const std::string& name) const {
  const std::string native = to_native(name);
  return is_component(native) && !fails("unlink", path_, name) &&
         ::unlinkat(held().descriptor, native.c_str(), 0) == 0;
}

bool directory_handle::remove_directory(const std::string& name) const {
  const std::string native = to_native(name);
  return is_component(native) && !fails("rmdir", path_, name) &&
         ::unlinkat(held().descriptor, native.c_str(), AT_REMOVEDIR) == 0;
}

bool links_know_their_kind() { return false; }

bool directory_handle::make_link(const std::string& name, const std::string& target,
                                 bool /*to_directory*/) const {
  const std::string native = to_native(name);
  if (!is_component(native)) {
    errno = EINVAL;
    return false;
  }
  if (!fails("symlink", path_, name) &&
      ::symlinkat(to_native(target).c_str(), held().descriptor, native.c_str()) == 0) {
    return true;
  }
  errno = posix::windows_error(errno);
  return false;
}

void directory_handle::set_link_times(const std::string& name, std::int32_t mtime,
                                      const std::int32_t* atime,
                                      const std::int32_t* /*ctime*/) const {
  const std::string native = to_native(name);
  if (!is_component(native) || fails("utimensat", path_, name)) return;
  struct timespec times[2] = {};
  times[0].tv_nsec = UTIME_OMIT;
  if (atime != nullptr) {
    times[0].tv_sec = *atime;
    times[0].tv_nsec = 0;
  }
  times[1].tv_sec = mtime;
  ::utimensat(held().descriptor, native.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

bool directory_handle::rename_file(const std::string& from, const std::string& to) const {
  const std::string native_from = to_native(from);
  const std::string native_to = to_native(to);
  return is_component(native_from) && is_component(native_to) && !fails("rename", path_, from) &&
         ::renameat(held().descriptor, native_from.c_str(), held().descriptor, native_to.c_str()) ==
             0;
}

bool directory_handle::flush() const {
  return !fails("fsync", path_, ".") && ::fsync(held().descriptor) == 0;
}

void directory_handle::copy_properties(const std::string& name, file_handle& file) const {
  const std::string native = to_native(name);
  struct stat native_status;
  if (!is_component(native) ||
      ::fstatat(held().descriptor, native.c_str(), &native_status, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(native_status.st_mode) || fails("fchmod", path_, name)) {
    return;
  }
  ::fchmod(file.descriptor(), native_status.st_mode & 0777);
}

// Windows ignores the read-only bit of a directory when files are made
// inside, so a directory keeps its permissions.
void directory_handle::set_attributes(std::uint32_t /*attributes*/) const {}

void directory_handle::set_metadata(const std::uint16_t* permissions,
                                    const std::int32_t* mtime) const {
  if (permissions != nullptr && !fails("fchmod", path_, ".")) {
    ::fchmod(held().descriptor, static_cast<mode_t>(*permissions & PERMISSION_BITS));
  }
  if (mtime != nullptr && !fails("futimens", path_, ".")) {
    struct timespec times[2] = {};
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = *mtime;
    ::futimens(held().descriptor, times);
  }
}

}  // namespace vorn
