#include "tool/archive_name.hpp"

#include <algorithm>

#include "archive/safe_path.hpp"
#include "platform/text.hpp"
#include "tool/command_line.hpp"
#include "tool/windows_names.hpp"

namespace vorn {

std::filesystem::path recorded_name(const std::filesystem::path& path) {
  std::filesystem::path normal = std::filesystem::absolute(path).lexically_normal();
  if (!normal.has_filename()) normal = normal.parent_path();  // "dir/" ends in an empty name
  return normal.filename();
}

mapped_name map_component(const std::string& native_component, std::uint8_t codeset) {
  mapped_name mapped;
  // Native names on Windows cannot hold a backslash; on POSIX one would
  // split the name in two on extraction.
  from_native(native_component, mapped.internal);
  if (mapped.internal.find_first_of(std::string("\\") + NATIVE_BACKSLASH) != std::string::npos) {
    mapped.refusal = "the name holds a backslash, which an archive takes for a directory separator";
    mapped.problem = name_problem::unstorable;
  } else if (!is_representable(codeset, mapped.internal)) {
    mapped.refusal = std::string("the name cannot be stored in code set ") + codeset_name(codeset);
    mapped.problem = name_problem::unstorable;
  } else if (!is_safe_entry_path(mapped.internal)) {
    mapped.refusal =
        "the self-extractor refuses such a name (a control character, ':' or a reserved name)";
    mapped.problem = name_problem::unsafe;
  }
  return mapped;
}

mapped_name map_prefix(const std::string& native_prefix, std::uint8_t codeset, bool for_windows) {
  mapped_name prefix;
  prefix.internal = from_native(native_prefix);
  // Windows takes '/' for a separator as well (POSIX's has become '\\').
  std::replace(prefix.internal.begin(), prefix.internal.end(), '/', '\\');
  while (!prefix.internal.empty() && prefix.internal.back() == '\\') prefix.internal.pop_back();
  for (std::size_t start = 0; !prefix.internal.empty() && start <= prefix.internal.size();) {
    const std::size_t end = std::min(prefix.internal.find('\\', start), prefix.internal.size());
    const std::string component = prefix.internal.substr(start, end - start);
    if (component.empty() || component == "." || component == "..") {
      prefix.refusal = "it must name directories below the archive's top, with no empty, . or .. component";
      prefix.problem = name_problem::unsafe;
      return prefix;
    }
    const mapped_name mapped = map_component(to_native(component), codeset);
    if (!mapped.refusal.empty()) return mapped;
    if (for_windows) {
      prefix.refusal = windows_refusal(component);
      if (!prefix.refusal.empty()) {
        prefix.problem = name_problem::unsafe;
        return prefix;
      }
    }
    start = end + 1;
  }
  return prefix;
}

}  // namespace vorn
