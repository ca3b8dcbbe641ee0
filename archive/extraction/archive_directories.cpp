/*
 * Reduces each entry's directory path, and a directory entry's own path, to clean components and
 * stores every prefix of it in one sorted list. A link's target is reduced by the same walk, begun
 * from the link's directory, so both sides are spelled alike and a binary search settles the
 * question.
 */
#include "archive/extraction/archive_directories.hpp"

#include <algorithm>
#include <string_view>

namespace vorn {
namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

// Adds the components of `path` to `components`, "." and empty ones left
// out and ".." taking one away; false when one climbs above the start.
bool walk(std::string_view path, std::vector<std::string_view>& components) {
  std::size_t start = 0;
  // The end of the path counts as a separator, so that the last component is taken too.
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && !is_separator(path[i])) continue;
    const std::string_view component = path.substr(start, i - start);
    start = i + 1;
    if (component.empty() || component == ".") continue;
    if (component == "..") {
      if (components.empty()) return false;
      components.pop_back();
    } else {
      components.push_back(component);
    }
  }
  return true;
}

std::string joined(const std::vector<std::string_view>& components, std::size_t count) {
  std::string path;
  for (std::size_t i = 0; i < count; ++i) {
    if (i != 0) path += '\\';
    path += components[i];
  }
  return path;
}

}  // namespace

archive_directories::archive_directories(const std::vector<entry_record>& entries) {
  std::vector<std::string_view> components;
  for (const entry_record& entry : entries) {
    components.clear();
    if (!walk(entry.dir, components)) continue;
    // A path that climbs above the top adds nothing, not even its valid leading directories.
    if (entry.is_dir && !walk(entry.name, components)) continue;
    // For "a/b/c" this adds "a", "a\b" and "a\b\c".
    for (std::size_t count = 1; count <= components.size(); ++count) {
      paths_.push_back(joined(components, count));
    }
  }
  std::sort(paths_.begin(), paths_.end());
  // unique drops only neighbouring duplicates, hence the sort first; binary_search relies on that
  // order too.
  paths_.erase(std::unique(paths_.begin(), paths_.end()), paths_.end());
}

bool archive_directories::holds_target_of(const entry_record& link,
                                          const std::string& target) const {
  std::vector<std::string_view> components;
  // From "a\b", the target "..\c" gives "a\c".
  if (!walk(link.dir, components) || !walk(target, components)) return false;
  // The directory the archive is extracted into.
  if (components.empty()) return true;
  return std::binary_search(paths_.begin(), paths_.end(), joined(components, components.size()));
}

}  // namespace vorn
