#pragma once
// vorn's messages on standard error, one line each:
//   "vorn: cannot ACTION SUBJECT: REASON"  what could not be done, and why
//   "vorn: SUBJECT: TEXT"                  a finding: an entry damaged, a name refused
//   "vorn: warning: SUBJECT: TEXT"         what was left out
// Subjects are native paths or names, printed with control characters as
// '?'. The reasons are the system's own words for its error numbers, or
// ours; the library's result codes get ours here, in one place.

#include <string>

#include "archive/writing/writer_error.hpp"

namespace vorn {

void report_cannot(const std::string& action, const std::string& subject, const std::string& reason);
void report_failure(const std::string& subject, const std::string& text);
void report_warning(const std::string& subject, const std::string& text);
// "vorn: TEXT".
void report_line(const std::string& text);
// A writer_error, its subjects turned native.
void report_writer_error(const writer_error& error);

// The system's words for an error number of the runtime.
std::string system_reason(int error_number);
// vorn's words for a library result code.
std::string result_reason(int code);

// What vorn says of an entry whose data fail to decode or fail their
// CRC-32, the same in every command.
extern const char* const DAMAGED_DATA;
// ... of one whose data decode to more or fewer bytes than it records,
extern const char* const DAMAGED_SIZE;
// ... and of one whose data run past the end of the file.
extern const char* const CUT_SHORT;

}  // namespace vorn
