#include <string>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/temporary_directory.hpp"
#include "platform/text.hpp"
#include "platform/win32/wide_names.hpp"

namespace vorn {

// The user's temporary directory, as the system names it (TMP, TEMP, the
// profile's own).
std::string temporary_directory::parent_path() {
  wchar_t path[MAX_PATH + 1];
  const DWORD length = ::GetTempPathW(MAX_PATH + 1, path);
  if (length == 0 || length > MAX_PATH) return {};
  std::string parent;
  from_native(win32::from_wide(std::wstring_view(path, length)), parent);
  while (parent.size() > 3 && parent.back() == '\\') parent.pop_back();
  return parent;
}

}  // namespace vorn
