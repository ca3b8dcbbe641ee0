#pragma once
// Names on their way to the console. A name read from an archive may hold
// bytes that a terminal takes as commands (escape sequences, carriage
// returns, bells); every name printed is shown with such bytes as '?'.

#include <string>

namespace vorn {

// `text` with every byte below 0x20 and 0x7F replaced by '?'. Safe on UTF-8
// and on Shift-JIS text alike: neither uses those bytes inside a multi-byte
// character.
std::string without_control_bytes(std::string text);

// A UTF-8 name in the native code set, ready to print.
std::string console_name(const std::string& utf8);

}  // namespace vorn
