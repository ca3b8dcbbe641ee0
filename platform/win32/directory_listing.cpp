/*
 * Collects the names in one directory, in the order the system gives them, and reports failure as
 * false with errno set.
 */
#include "platform/directory_listing.hpp"

#include <cerrno>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/win32/runtime_error.hpp"
#include "platform/win32/wide_names.hpp"

namespace vorn {

// In the long form of the path, which the runtime's own listing, cut to
// 260 characters, cannot reach.
bool list_directory(const std::string& path, std::vector<std::string>& names) {
  names.clear();
  const std::wstring pattern = win32::system_path_below(win32::system_path(path), "*");
  WIN32_FIND_DATAW found;
  const HANDLE search =
      ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return true;  // not even "." and ".."
    errno = win32::runtime_error(error);
    return false;
  }
  do {
    const std::wstring_view name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(win32::from_wide(name));
  } while (::FindNextFileW(search, &found) != 0);
  // Read before FindClose, which may overwrite it: FindNextFileW returns zero both at the end and
  // on failure, and only this code tells them apart.
  const DWORD error = ::GetLastError();
  ::FindClose(search);
  if (error == ERROR_NO_MORE_FILES) return true;
  // Names read before the failure stay in the vector, so false can come with a partial list.
  errno = win32::runtime_error(error);
  return false;
}

}  // namespace vorn
