#pragma once
// What the Windows file and directory backends share.

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>

#include "platform/file.hpp"

namespace vorn::win32 {

// Sets the attribute word on an open file or directory, with the bits that
// SetFileAttributes takes; the times stay as they are.
void apply_attributes(HANDLE handle, DWORD attributes);

// Removes what stands at `path` (a system path) with everything below it,
// as directory_handle::remove_tree does; true when nothing of it is left.
bool remove_tree(const std::wstring& path);

// The error number the runtime sets for a failed call of the system.
int runtime_error(DWORD error);

// Fills `status` for what stands at `path` (a system path), a link itself
// unless `through_link`; 0, or -1 with errno set when nothing does or it
// cannot be reached.
int path_status(const std::wstring& path, bool through_link, file_status& status);

}  // namespace vorn::win32
