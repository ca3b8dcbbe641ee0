#pragma once
// What the console's interruptions do while the program waits for a
// command it runs (platform/command.hpp).

namespace vorn::win32 {

// While set, Ctrl+C and Ctrl+Break, which the console sends to the command
// as well, are left to it: the program goes on, and ends after the command
// has. Other console events end the program as before.
void leave_console_breaks_to_command(bool leave);

}  // namespace vorn::win32
