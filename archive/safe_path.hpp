#pragma once
// Whether an entry of an archive may be created below a target directory.

#include <string>

namespace vorn {

// True when `relative` (UTF-8, '\' separated: the path an entry is written
// to below the target directory) stays inside that directory and names
// ordinary files. Refused: a path the system cannot name exactly
// (platform/name_rules.hpp); a path beginning with a separator; a
// component, split at '\' and '/', that is "..", holds ':' (a drive or a
// stream) or is reserved by the system; any control character (below 0x20,
// or 0x7F). The same rules are applied to the path's native form, the name
// the system is given, which must not have more separators than the UTF-8
// form.
bool is_safe_entry_path(const std::string& relative);

// The same check with the native form given.
bool is_safe_entry_path(const std::string& relative, const std::string& native);

}  // namespace vorn
