#include "platform/directory_listing.hpp"

#include <cerrno>
#include <cstring>

#include <dirent.h>

#include "platform/posix/descriptors.hpp"
#include "platform/text.hpp"

namespace vorn {

bool list_directory(const std::string& path, std::vector<std::string>& names) {
  names.clear();
  DIR* const directory = ::opendir(to_native(path).c_str());
  if (directory == nullptr) {
    errno = posix::windows_error(errno);
    return false;
  }
  for (;;) {
    errno = 0;
    const dirent* const entry = ::readdir(directory);
    if (entry == nullptr) break;
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
      names.emplace_back(entry->d_name);
    }
  }
  const int error = errno;
  ::closedir(directory);
  errno = posix::windows_error(error);
  return error == 0;
}

}  // namespace vorn
