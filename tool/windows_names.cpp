/*
 * Tests one path component against Windows' naming rules in order; the first rule broken gives the
 * reason.
 */
#include "tool/windows_names.hpp"

#include "platform/name_rules.hpp"

namespace vorn {

std::string windows_refusal(const std::string& component) {
  // The empty test must come first, since back() on an empty string is undefined.
  if (!component.empty() && (component.back() == '.' || component.back() == ' ')) {
    return "ends in a dot or a space, which Windows drops";
  }
  if (windows_reserves_component(component)) return "a device name on Windows";
  if (windows_forbids_name(component)) {
    return "holds a character Windows forbids in names (< > : \" | ? * or a control character)";
  }
  if (!is_well_formed_utf8(component)) return "is no valid UTF-8, which a Windows name must be";
  return {};
}

}  // namespace vorn
