#include "archive/safe_path.hpp"

#include <string_view>

#include "platform/name_rules.hpp"
#include "platform/text.hpp"

// A path is checked twice, by the same rules: as the archive gives it, and
// in the native form that reaches the system, which may have no more
// separators. A path that the system cannot name exactly is refused first,
// so that no character of it changes on the way: on Windows, whose names are
// UTF-16, an overlong form of '/' would otherwise become a separator.

namespace vorn {

namespace {

struct path_scan {
  bool safe = true;
  std::size_t separators = 0;
};

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool is_control_byte(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// "." and an empty component (a repeated separator) name the directory
// they stand in; ".." the one above, where `parents` allows it.
bool component_is_safe(std::string_view component, bool parents) {
  if (component.empty() || component == "." || (parents && component == "..")) return true;
  return component != ".." && component.find(':') == std::string_view::npos &&
         !system_reserves_component(component);
}

path_scan scan_path(std::string_view path, bool parents = false) {
  path_scan scan;
  if (!path.empty() && is_separator(path.front())) scan.safe = false;
  std::size_t component_start = 0;
  for (std::size_t i = 0; i < path.size() && scan.safe; ++i) {
    if (is_control_byte(static_cast<unsigned char>(path[i]))) {
      scan.safe = false;
    } else if (is_separator(path[i])) {
      scan.safe = component_is_safe(path.substr(component_start, i - component_start), parents);
      ++scan.separators;
      component_start = i + 1;
    }
  }
  if (scan.safe) scan.safe = component_is_safe(path.substr(component_start), parents);
  return scan;
}

// The directories above the last component of `relative`, "." and empty
// components left out.
std::size_t depth_of(std::string_view relative) {
  std::size_t depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < relative.size(); ++i) {
    if (!is_separator(relative[i])) continue;
    const std::string_view component = relative.substr(start, i - start);
    if (!component.empty() && component != ".") ++depth;
    start = i + 1;
  }
  return depth;
}

}  // namespace

bool is_safe_link_target(const std::string& relative, const std::string& target) {
  if (target.empty() || !system_names_exactly(target)) return false;
  const path_scan archive_form = scan_path(target, true);
  const path_scan system_form = scan_path(to_native(target), true);
  if (!archive_form.safe || !system_form.safe ||
      system_form.separators != archive_form.separators) {
    return false;
  }
  std::size_t climbs_left = depth_of(relative);
  bool descended = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= target.size(); ++i) {
    if (i < target.size() && !is_separator(target[i])) continue;
    const std::string_view component = std::string_view(target).substr(start, i - start);
    start = i + 1;
    if (component == "..") {
      if (descended || climbs_left == 0) return false;
      --climbs_left;
    } else if (!component.empty() && component != ".") {
      descended = true;
    }
  }
  return true;
}

bool is_safe_entry_path(const std::string& relative, const std::string& native) {
  const path_scan archive_form = scan_path(relative);
  if (!archive_form.safe) return false;
  const path_scan system_form = scan_path(native);
  return system_form.safe && system_form.separators == archive_form.separators;
}

bool is_safe_entry_path(const std::string& relative) {
  return system_names_exactly(relative) && is_safe_entry_path(relative, to_native(relative));
}

}  // namespace vorn
