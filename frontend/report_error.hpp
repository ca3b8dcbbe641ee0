#pragma once

#include <string>

namespace vorn {

// The self-extractor's failure lines: one line on standard error, then a
// flush. report_named prints the name (UTF-8, through console_name), ": "
// and `text`. report_error prints the same with a code's message; for code
// 0 the caller has put the whole message into `text`, which is converted to
// the native code set and printed as it stands.
void report_named(const std::string& name, const char* text);
void report_error(int code, const std::string& text);

}  // namespace vorn
