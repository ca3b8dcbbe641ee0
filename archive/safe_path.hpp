#pragma once
// Whether an entry of an archive may be created below a target directory.

#include <cstdint>
#include <string>

namespace vorn {

// True when `relative` (UTF-8, '\' separated: the path an entry is written
// to below the target directory) stays inside that directory and names
// ordinary files. Refused: a path beginning with a separator; a component,
// split at '\' and '/', that is "..", holds ':' (a drive or a stream) or is
// reserved by the system (platform/name_rules.hpp); any control character
// (below 0x20, or 0x7F). The same rules are applied to the path's native
// form, which must not have more separators than the UTF-8 form.
bool is_safe_entry_path(const std::string& relative);

// The same check with the native form and the native code set given.
bool is_safe_entry_path(const std::string& relative, const std::string& native,
                        std::uint8_t native_set);

// True when a directory on the way from `target_directory` to `relative`
// below it already exists as a link (any reparse point on Windows), through
// which the entry would land wherever the link points. The last component
// may be a link: extraction replaces it rather than writing through it.
bool leads_through_link(const std::string& target_directory, const std::string& relative);

// leads_through_link for the entries of one extraction, in turn: the
// directories already found free of links are not looked at again. (Only
// another process could put a link there, and it could as well do so between
// any check and the write.)
class link_check {
 public:
  explicit link_check(std::string target_directory) : target_(std::move(target_directory)) {}
  bool leads_through_link(const std::string& relative);

 private:
  std::string target_;
  std::string clear_;  // a directory below the target, known to hold no link on the way
};

}  // namespace vorn
