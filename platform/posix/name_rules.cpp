#include "platform/name_rules.hpp"

namespace vorn {

// Every name but "." and ".." (which callers refuse themselves) is an
// ordinary name on POSIX.
bool system_reserves_component(std::string_view /*component*/) { return false; }

}  // namespace vorn
