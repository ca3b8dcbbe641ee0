#include "platform/testing/host.hpp"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace vorn::testing {

// Wine's ntdll exports its version; Windows' has no such function.
bool running_under_wine() {
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace vorn::testing
