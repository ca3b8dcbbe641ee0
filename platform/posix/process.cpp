#include "platform/process.hpp"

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

}  // namespace vorn
