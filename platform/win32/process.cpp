#include "platform/process.hpp"

#include <cstdint>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include "platform/win32/command_line.hpp"
#include "platform/win32/wide_names.hpp"

namespace vorn {

// The system cuts a name that does not fit and returns the buffer's size,
// so the buffer grows until the whole name fits.
std::string module_file_name() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) return {};
    if (length < name.size()) {
      name.resize(length);
      return win32::from_wide(name);
    }
    name.resize(name.size() * 2);
  }
}

std::vector<std::string> program_arguments(int /*argc*/, char** /*argv*/) {
  std::vector<std::string> arguments;
  const std::vector<std::wstring> split = win32::split_command_line(::GetCommandLineW());
  for (std::size_t index = 1; index < split.size(); ++index) {
    arguments.push_back(win32::from_wide(split[index]));
  }
  return arguments;
}

// The runtime gives a descriptor whose standard handle is missing no system
// handle (-1, or -2 when the stream was never associated).
void ensure_standard_streams() {
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    const std::intptr_t handle = ::_get_osfhandle(descriptor);
    if (handle != -1 && handle != -2 && reinterpret_cast<HANDLE>(handle) != nullptr) continue;
    const int opened = ::_wopen(L"NUL", descriptor == 0 ? _O_RDONLY : _O_WRONLY);
    if (opened != -1 && opened != descriptor) {
      ::_dup2(opened, descriptor);
      ::_close(opened);
    }
  }
}

}  // namespace vorn
