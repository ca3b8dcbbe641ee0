#pragma once
// Calendar time in the system's time zone.

#include <ctime>

namespace vorn {

// Converts `seconds` to the local date and time in `out`; false when the
// system cannot.
bool to_local_time(std::time_t seconds, std::tm& out);

}  // namespace vorn
