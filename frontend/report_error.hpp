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
// The same line for a subject in native form that is no name (a command
// line): shown as it stands, its control characters as '?'.
void report_native(const std::string& subject, const char* text);

// Reports ERR_NO_MEMORY under `name` as report_error does; when even that
// finds no memory, or there is no name, the message alone.
void report_out_of_memory(const std::string& name);

}  // namespace vorn
