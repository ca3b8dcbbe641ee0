#pragma once

#include <string>

namespace vorn {

// The one way the self-extractor reports a failure: one line on standard
// error, then a flush. For a non-zero code the line is the name (UTF-8),
// ": " and the code's message; the name is printed through console_name.
// For code 0 the caller has put the whole message into `text`, which is
// converted to the native code set and printed as it stands: any name in
// it must already have passed through without_control_bytes.
void report_error(int code, const std::string& text);

}  // namespace vorn
