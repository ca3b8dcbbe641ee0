#include "platform/process.hpp"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace vorn {

// The kernel's link to the running executable; the buffer grows until the
// whole name fits, since readlink cuts without saying so.
std::string module_file_name() {
  std::string name(256, '\0');
  for (;;) {
    const ssize_t length = ::readlink("/proc/self/exe", name.data(), name.size());
    if (length < 0) return {};
    if (static_cast<std::size_t>(length) < name.size()) {
      name.resize(static_cast<std::size_t>(length));
      return name;
    }
    name.resize(name.size() * 2);
  }
}

std::vector<std::string> program_arguments(int argc, char** argv) {
  if (argc < 1) return {};
  return std::vector<std::string>(argv + 1, argv + argc);
}

// A descriptor that cannot be opened on the null device (a chroot without
// /dev) holds the root directory instead, on which reads and writes fail.
void ensure_standard_streams() {
  for (int descriptor = 0; descriptor <= STDERR_FILENO; ++descriptor) {
    if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    int opened = ::open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened == -1) opened = ::open("/", O_RDONLY | O_DIRECTORY);
    if (opened > descriptor) {
      ::dup2(opened, descriptor);
      ::close(opened);
    }
  }
}

}  // namespace vorn
