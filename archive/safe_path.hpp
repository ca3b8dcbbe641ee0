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

// True when a link made at `relative` (a safe entry path, as above) with
// the target `target` (UTF-8, its components split at '\' and '/') leads
// to a place inside the target directory, read from the link's own
// directory. Its ".." components must all come first, and climb no higher
// than that directory lies below the target: one after a name could undo a
// link of that name, which may lead anywhere. Refused too: an empty or
// absolute target, and a component, a character or a form that an entry
// path may not hold.
bool is_safe_link_target(const std::string& relative, const std::string& target);

}  // namespace vorn
