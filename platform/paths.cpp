#include "platform/paths.hpp"

#include <string_view>

#include "platform/file.hpp"

namespace vorn {

namespace {

constexpr char SEPARATOR = '\\';

bool ends_with_separator(const std::string& path) {
  return !path.empty() && path.back() == SEPARATOR;
}

bool starts_with_separator(const std::string& path) {
  return !path.empty() && path.front() == SEPARATOR;
}

// A drive root such as "C:": it is never queried, since "C:" alone names the
// drive's current directory rather than its root.
bool is_drive_root(const std::string& path) {
  return path.size() == 2 && path[1] == ':';
}

// "\\server" or "\\server\share": no status query can be made of either.
// The rest after the two backslashes is read up to its first NUL, as the
// system would read it.
bool is_network_root(const std::string& path) {
  if (path.size() < 3 || path[0] != SEPARATOR || path[1] != SEPARATOR) return false;
  const std::string_view rest(path.c_str() + 2);
  return rest.find(SEPARATOR) == rest.rfind(SEPARATOR);
}

}  // namespace

std::string path_join(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  if (name.empty()) return directory;
  const bool directory_has = ends_with_separator(directory);
  const bool name_has = starts_with_separator(name);
  if (directory_has && name_has) return directory + name.substr(1);
  if (directory_has || name_has) return directory + name;
  return directory + SEPARATOR + name;
}

std::string path_basename(const std::string& path) {
  const auto last = path.rfind(SEPARATOR);
  if (last == std::string::npos) return path;
  return path.substr(last + 1);
}

std::string path_dirname(const std::string& path) {
  const auto last = path.rfind(SEPARATOR);
  if (last == 0) return std::string(1, SEPARATOR);
  if (last == std::string::npos) return {};
  return path.substr(0, last);
}

// From the top down: each level is queried once its parent is there, and
// made when missing. Querying each prefix afresh is what lets ".."
// components through: "new\.." exists once "new" has been made. A level
// that ends in "." or in a separator names the one before it, which is
// there by then; it is not queried, as the Windows runtime finds no such
// path.
bool make_dirs(const std::string& path) {
  if (path.empty() || is_drive_root(path) || is_network_root(path)) return true;
  const auto last = path.rfind(SEPARATOR);
  if (last != std::string::npos && !make_dirs(path.substr(0, last))) return false;
  const std::string_view level =
      std::string_view(path).substr(last == std::string::npos ? 0 : last + 1);
  if (level.empty() || level == ".") return true;
  file_status status;
  if (stat_path(path, status) == 0) return (status.mode & MODE_DIRECTORY) != 0;
  return make_directory(path);
}

}  // namespace vorn
