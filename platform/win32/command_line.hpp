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

// Where the program's name ends in `line`, as split_command_line cuts it.
std::size_t program_name_end(std::wstring_view line);

// `argument` written so that split_command_line gives it back: as it is
// where it is not empty and holds no space, tab or quote; else in quotes,
// each quote after a backslash, and the backslashes before a quote or
// before the closing one doubled.
std::wstring quoted_argument(std::wstring_view argument);

}  // namespace vorn::win32
