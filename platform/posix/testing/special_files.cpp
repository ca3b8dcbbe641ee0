/*
 * Creates special files and sets or reads file times through direct system calls, telling failure
 * by false or -1. The time functions act on a link itself, so a time set by one can be read back
 * by the other.
 */
#include "platform/posix/testing/special_files.hpp"

#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace vorn::testing {

bool make_fifo(const std::string& path) { return ::mkfifo(path.c_str(), 0644) == 0; }

bool make_socket_file(const std::string& path) {
  struct sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  // The terminating NUL must fit too: with a 108-byte sun_path, 107 characters pass and 108 are
  // refused.
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (socket == -1) return false;
  // Binding is what creates the file; closing the descriptor does not unlink it.
  const bool bound = ::bind(socket, reinterpret_cast<const struct sockaddr*>(&address),
                            sizeof address) == 0;
  ::close(socket);
  return bound;
}

bool make_null_device(const std::string& path) {
  return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

bool set_file_times(const std::string& path, std::int64_t access, std::int64_t modification) {
  // Zeroed, so the nanoseconds stay 0.
  struct timespec times[2] = {};
  times[0].tv_sec = static_cast<time_t>(access);
  times[1].tv_sec = static_cast<time_t>(modification);
  return ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

std::int64_t link_mtime(const std::string& path) {
  struct stat status;
  if (::lstat(path.c_str(), &status) != 0) return -1;
  return status.st_mtime;
}

}  // namespace vorn::testing
