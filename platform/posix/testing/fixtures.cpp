/*
 * Changes the running process for a test and undoes it when the object goes, or runs a child to
 * its end. Setup failures show through mounted() and active(), so a caller checks these first. The
 * process stays in its new mount namespace even after the volume is unmounted.
 */
#include "platform/posix/testing/fixtures.hpp"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vorn::testing {

small_volume::small_volume(const std::string& directory, std::uint64_t bytes)
    : directory_(directory) {
  // Private propagation keeps the mount from showing outside the namespace.
  if (::unshare(CLONE_NEWNS) != 0 ||
      ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    failure_ = std::string("no mount namespace of our own: ") + std::strerror(errno);
    return;
  }
  const std::string options = "size=" + std::to_string(bytes);
  if (::mount("tmpfs", directory_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    failure_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
  }
}

small_volume::~small_volume() {
  if (mounted()) ::umount2(directory_.c_str(), MNT_DETACH);
}

// SIGXFSZ is ignored before the limit drops, so no write can meet the limit while the signal's
// default action still ends the process.
file_size_limit::file_size_limit(std::uint64_t bytes)
    : previous_handler_(std::signal(SIGXFSZ, SIG_IGN)) {
  struct rlimit limit;
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) return;
  previous_soft_ = limit.rlim_cur;
  // Only the soft limit moves, so raising it back needs no privilege.
  limit.rlim_cur = bytes;
  active_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

file_size_limit::~file_size_limit() {
  struct rlimit limit;
  if (active_ && ::getrlimit(RLIMIT_FSIZE, &limit) == 0) {
    limit.rlim_cur = previous_soft_;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  std::signal(SIGXFSZ, previous_handler_);
}

int run_program(const std::string& path, const std::string& argument) {
  const pid_t child = ::fork();
  if (child == -1) return -1;
  if (child == 0) {
    const char* arguments[] = {path.c_str(), argument.c_str(), nullptr};
    ::execv(path.c_str(), const_cast<char* const*>(arguments));
    ::_exit(127);
  }
  int status = 0;
  // EINTR means a signal broke off the wait and the child is still to be reaped.
  while (::waitpid(child, &status, 0) == -1) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace vorn::testing
