#pragma once
// Names on their way to the console. A name read from an archive may hold
// characters that a terminal takes as commands (escape sequences, carriage
// returns, bells, the single-character CSI of U+009B); every name printed is
// shown with every control character as '?', and the rest of it as it is.

#include <string>

namespace vorn {

// `native` (UTF-8 text in native form) with every control character as
// '?': C0, DEL and C1 (U+0080 to U+009F), and any byte of those values that
// is not part of a valid UTF-8 sequence.
std::string without_control_bytes(const std::string& native);

// A UTF-8 name in native form, ready to print: its control characters are
// '?' before the conversion, and so is any control character the
// conversion makes.
std::string console_name(const std::string& utf8);

}  // namespace vorn
