/*
 * Reserves whatever the Windows name rules forbid, and counts only well-formed UTF-8 as exact.
 */
#include "platform/name_rules.hpp"

namespace vorn {

bool system_reserves_component(std::string_view component) {
  return windows_forbids_name(component);
}

bool system_names_exactly(std::string_view utf8) { return is_well_formed_utf8(utf8); }

}  // namespace vorn
