/*
 * Tests a name twice, as given and as it reads after a round trip through the native codeset, and
 * returns the first reason found or an empty string.
 */
#include "tool/windows_names.hpp"

#include <string_view>

#include "platform/name_rules.hpp"
#include "platform/text.hpp"

namespace vorn {

namespace {

// True when Windows cannot hold the name as it stands.
std::string own_refusal(std::string_view component) {
  // The emptiness test must come first, since back() on an empty view is undefined.
  if (!component.empty() && (component.back() == '.' || component.back() == ' ')) {
    return "ends in a dot or a space, which Windows drops";
  }
  if (windows_reserves_component(component)) return "a device name on Windows";
  if (windows_forbids_name(component)) {
    return "holds a character Windows forbids in names (< > : \" | ? * or a control character)";
  }
  return {};
}

}  // namespace

std::string windows_refusal(const std::string& component) {
  if (std::string refusal = own_refusal(component); !refusal.empty()) return refusal;
  std::string native;
  std::string arrived;
  utf8_to_codeset(CODESET_NATIVE, component, native);
  codeset_to_utf8(CODESET_NATIVE, native, arrived);
  // A changed name is not refused for the change alone: it must now contain a separator or fail
  // own_refusal, as when a lost character becomes '?'.
  if (arrived != component && (arrived.find_first_of("\\/") != std::string::npos ||
                               !own_refusal(arrived).empty())) {
    return "becomes \"" + arrived + "\" in the Windows code page (932), which Windows cannot hold";
  }
  return {};
}

}  // namespace vorn
