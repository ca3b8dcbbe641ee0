#pragma once
// vorn's messages on standard error, one line each: "vorn: SUBJECT: TEXT"
// for a failure and "vorn: warning: SUBJECT: TEXT" for what was left out.
// Subjects are native paths or names, printed with control characters as
// '?'. Without a subject the line is "vorn: TEXT".

#include <string>

namespace vorn {

void report_failure(const std::string& subject, const std::string& text);
void report_warning(const std::string& subject, const std::string& text);

// The fixed message of a library result code.
std::string result_message(int code);

}  // namespace vorn
