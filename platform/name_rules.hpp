#pragma once
// Names to which the file system gives a meaning of its own.

#include <string_view>

namespace vorn {

// True when one path component (native form, no separator) would not name
// a plain file or directory of its own. On Windows these are the reserved
// device names (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, CONIN$,
// CONOUT$, in any case and with any extension), names ending in a dot or a
// space, which the system trims silently, and names holding a character it
// forbids. POSIX has none.
bool system_reserves_component(std::string_view component);

// What Windows reserves, whatever the system this runs on: for files made
// here and written out on Windows. system_reserves_component is this on
// Windows.
bool windows_reserves_component(std::string_view component);

// True when Windows cannot hold `component` (UTF-8) as the name of a file
// or directory at all: a name it reserves, or one with a control character
// or one of < > : " | ? *. system_reserves_component is this on Windows.
bool windows_forbids_name(std::string_view component);

// True when the system can name a file by exactly `utf8`: POSIX names are
// bytes and take any; Windows names are UTF-16 and take only well-formed
// UTF-8 (nothing broken or overlong, no surrogate, nothing past U+10FFFF).
bool system_names_exactly(std::string_view utf8);

// What system_names_exactly is on Windows, whatever the system this runs on.
bool is_well_formed_utf8(std::string_view utf8);

}  // namespace vorn
