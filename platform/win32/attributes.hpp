#pragma once
// What the Windows file and directory backends share.

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace vorn::win32 {

// Sets the attribute word on an open file or directory, with the bits that
// SetFileAttributes takes; the times stay as they are.
void apply_attributes(HANDLE handle, DWORD attributes);

// The error number the runtime sets for a failed call of the system.
int runtime_error(DWORD error);

}  // namespace vorn::win32
