#include "tool/report.hpp"

#include <cstdio>

#include "archive/console_name.hpp"
#include "archive/result_code.hpp"

namespace vorn {

namespace {

void report(const char* kind, const std::string& subject, const std::string& text) {
  const std::string shown_subject = subject.empty() ? "" : without_control_bytes(subject) + ": ";
  std::fprintf(stderr, "vorn: %s%s%s\n", kind, shown_subject.c_str(),
               without_control_bytes(text).c_str());
  std::fflush(stderr);
}

}  // namespace

void report_failure(const std::string& subject, const std::string& text) {
  report("", subject, text);
}

void report_warning(const std::string& subject, const std::string& text) {
  report("warning: ", subject, text);
}

std::string result_message(int code) {
  const char* message = nullptr;
  arc_error_text(&message, code);
  return message;
}

}  // namespace vorn
