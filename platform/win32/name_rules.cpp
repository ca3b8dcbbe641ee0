/*
 * Defers to the Windows name check, whose answer stands unchanged here.
 */
#include "platform/name_rules.hpp"

namespace vorn {

bool system_reserves_component(std::string_view component) {
  return windows_reserves_component(component);
}

}  // namespace vorn
