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

// What Windows reserves, whatever the system this runs on: for files made
// here and written out on Windows. system_reserves_component is this on
// Windows.
bool windows_reserves_component(std::string_view component);

// True when Windows cannot hold `component` (UTF-8) as the name of a file
// or directory at all: a name it reserves, or one with a control character
// or one of < > : " | ? *.
bool windows_forbids_name(std::string_view component);

}  // namespace vorn
