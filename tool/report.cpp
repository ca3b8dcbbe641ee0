/*
 * Words vorn's messages and prints them on standard error. The report functions replace control
 * bytes in the text they are given and pass it to print_line(), which first erases the progress
 * line so that the message does not run into it. system_reason() and result_reason() only turn
 * codes into text for the callers to put into such a message.
 */
#include "tool/report.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "archive/console_name.hpp"
#include "archive/result_code.hpp"
#include "platform/print.hpp"
#include "platform/text.hpp"
#include "tool/progress_bar.hpp"

namespace vorn {

const char* const DAMAGED_DATA = "damaged: its data fail their CRC-32 check";
const char* const DAMAGED_SIZE = "damaged: its data do not decode to the size it records";
const char* const CUT_SHORT = "cut short: its data run past the end of the archive";

namespace {

void print_line(const std::string& text) {
  erase_progress_line();
  print_text(stderr, "vorn: " + text + "\n");
  std::fflush(stderr);
}

}  // namespace

void report_cannot(const std::string& action, const std::string& subject,
                   const std::string& reason) {
  print_line("cannot " + action + " " + without_control_bytes(subject) + ": " +
             without_control_bytes(reason));
}

void report_failure(const std::string& subject, const std::string& text) {
  print_line(without_control_bytes(subject) + ": " + without_control_bytes(text));
}

void report_warning(const std::string& subject, const std::string& text) {
  print_line("warning: " + without_control_bytes(subject) + ": " + without_control_bytes(text));
}

void report_line(const std::string& text) { print_line(without_control_bytes(text)); }

// An error without an action is printed as its whole what(). One with an action takes the "cannot"
// form, with the system's words for its error number when it brings no reason of its own.
void report_writer_error(const writer_error& error) {
  if (error.action().empty()) {
    report_line(to_native(error.what()));
    return;
  }
  report_cannot(error.action(), to_native(error.subject()),
                error.reason().empty() ? system_reason(error.error_number()) : error.reason());
}

// Copied into a string at once, since a later strerror call may overwrite the text.
std::string system_reason(int error_number) { return std::strerror(error_number); }

std::string result_reason(int code) {
  switch (code) {
    case OK: return "no error";
    case ERR_PERMISSION: return system_reason(EACCES);
    case ERR_CORRUPT: return "damaged: its data do not decode";
    case ERR_NO_SPACE:
    case ERR_DISK_FULL: return system_reason(ENOSPC);
    case ERR_BUFFER_SMALL: return "a buffer too small";
    case ERR_CANT_WRITE: return "the system refused to write it";
    case ERR_CRC: return DAMAGED_DATA;
    case ERR_INVALID_HANDLE: return "no archive open";
    case ERR_NOT_FOUND: return system_reason(ENOENT);
    case ERR_INVALID_PARAM: return system_reason(EINVAL);
    case ERR_NO_MORE_FILES: return "no more entries";
    case ERR_NO_MEMORY: return system_reason(ENOMEM);
    case ERR_NOT_SUPPORTED: return "packed by a method vorn does not know";
    case ERR_NOT_VORN_SFX: return "not an archive";
    case ERR_DIR_IN_WAY: return "a directory stands there";
    case ERR_BAD_STUB: return "the self-extractor's stub is damaged: its CRC-32 does not match";
    default: return "a failure the system did not explain";
  }
}

}  // namespace vorn
