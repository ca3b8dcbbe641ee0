#pragma once
// The error numbers of the C runtime for the system's own errors.

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace vorn::win32 {

// The error number the runtime sets for a failed call of the system, by the
// runtime's own mapping: the errors of a write-protected or locked device
// give access denied, and any not listed an invalid argument.
int runtime_error(DWORD error);

}  // namespace vorn::win32
