#pragma once
// Names to which the file system gives a meaning of its own.

#include <string_view>

namespace vorn {

// True when one path component (native bytes, no separator) would not name
// a plain file or directory of its own. On Windows these are the reserved
// device names (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, CONIN$,
// CONOUT$, in any case and with any extension) and names ending in a dot or
// a space, which the system trims silently. POSIX has none.
bool system_reserves_component(std::string_view component);

}  // namespace vorn
