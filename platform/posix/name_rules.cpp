#include "platform/name_rules.hpp"

namespace vorn {

// Every name but "." and ".." (which callers refuse themselves) is an
// ordinary name on POSIX.
bool system_reserves_component(std::string_view /*component*/) { return false; }

bool system_names_exactly(std::string_view /*utf8*/) { return true; }

}  // namespace vorn
