#include "platform/process.hpp"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace vorn {

// The system cuts a name that does not fit and returns the buffer's size,
// so the buffer grows until the whole name fits.
std::string module_file_name() {
  std::string name(MAX_PATH, '\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameA(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) return {};
    if (length < name.size()) {
      name.resize(length);
      return name;
    }
    name.resize(name.size() * 2);
  }
}

}  // namespace vorn
