#include "archive/safe_path.hpp"

#include <string_view>

#include "platform/name_rules.hpp"
#include "platform/text.hpp"

// A path is checked twice: as the archive gives it, and in the native form
// that reaches the system. The second check matters on Windows, where the
// conversion to the ANSI code page maps some characters onto ASCII (U+00A5,
// the yen sign, becomes 0x5C, the backslash), so a name harmless in UTF-8
// can gain a separator, a ".." or a drive colon on its way to the system.
// Native bytes are split with the code set's byte classes: in Shift-JIS
// 0x5C is also the second byte of many characters, and then no separator.

namespace vorn {

namespace {

struct path_scan {
  bool safe = true;
  std::size_t separators = 0;
};

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool is_control_byte(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// "." and an empty component (a repeated separator) name the directory
// they stand in.
bool component_is_safe(std::string_view component) {
  if (component.empty() || component == ".") return true;
  return component != ".." && component.find(':') == std::string_view::npos &&
         !system_reserves_component(component);
}

bool starts_double_byte(std::string_view path, std::size_t i, std::uint8_t codeset) {
  return codeset == CODESET_NATIVE && i + 1 < path.size() &&
         is_sjis_lead_byte(static_cast<std::uint8_t>(path[i])) &&
         is_sjis_trail_byte(static_cast<std::uint8_t>(path[i + 1]));
}

path_scan scan_path(std::string_view path, std::uint8_t codeset) {
  path_scan scan;
  if (!path.empty() && is_separator(path.front())) scan.safe = false;
  std::size_t component_start = 0;
  for (std::size_t i = 0; i < path.size() && scan.safe; ++i) {
    if (starts_double_byte(path, i, codeset)) {
      ++i;
      continue;
    }
    if (is_control_byte(static_cast<unsigned char>(path[i]))) {
      scan.safe = false;
    } else if (is_separator(path[i])) {
      scan.safe = component_is_safe(path.substr(component_start, i - component_start));
      ++scan.separators;
      component_start = i + 1;
    }
  }
  if (scan.safe) scan.safe = component_is_safe(path.substr(component_start));
  return scan;
}

}  // namespace

bool is_safe_entry_path(const std::string& relative, const std::string& native,
                        std::uint8_t native_set) {
  const path_scan archive_form = scan_path(relative, CODESET_UTF8);
  if (!archive_form.safe) return false;
  const path_scan system_form = scan_path(native, native_set);
  return system_form.safe && system_form.separators == archive_form.separators;
}

bool is_safe_entry_path(const std::string& relative) {
  return is_safe_entry_path(relative, to_native(relative), native_codeset());
}

}  // namespace vorn
