#pragma once
// The system's command line split into arguments.

#include <string>
#include <string_view>
#include <vector>

namespace vorn::win32 {

// Splits `line` as the C runtime splits a program's command line into its
// arguments, the program's own name first: spaces and tabs part arguments
// outside double quotes; within them a doubled quote is one quote; a quote
// after 2n backslashes gives n backslashes and opens or closes the quoted
// part, after 2n+1 it gives n backslashes and a quote; other backslashes
// stand as they are. The name is cut at the first space or tab outside
// quotes, and its quotes are dropped, with no backslash read specially.
std::vector<std::wstring> split_command_line(std::wstring_view line);

}  // namespace vorn::win32
