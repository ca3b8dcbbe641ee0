#include "frontend/report_error.hpp"

#include <cstdio>
#include <new>

#include "archive/console_name.hpp"
#include "archive/result_code.hpp"
#include "platform/print.hpp"
#include "platform/text.hpp"

namespace vorn {

// What was written to standard output goes first, so that where both
// streams go to one place the lines stand in the order they were written.

void report_named(const std::string& name, const char* text) {
  report_native(console_name(name), text);
}

void report_native(const std::string& subject, const char* text) {
  std::fflush(stdout);
  print_to(stderr, "%s: %s\n", without_control_bytes(subject).c_str(), text);
  std::fflush(stderr);
}

void report_error(int code, const std::string& text) {
  if (code != OK) {
    const char* message = nullptr;
    arc_error_text(&message, code);
    report_named(text, message);
    return;
  }
  std::fflush(stdout);
  print_to(stderr, "%s\n", to_native(text).c_str());
  std::fflush(stderr);
}

void report_out_of_memory(const std::string& name) {
  try {
    if (!name.empty()) {
      report_error(ERR_NO_MEMORY, name);
      return;
    }
  } catch (const std::bad_alloc&) {
  }
  const char* message = nullptr;
  arc_error_text(&message, ERR_NO_MEMORY);
  std::fflush(stdout);
  print_to(stderr, "%s\n", message);
  std::fflush(stderr);
}

}  // namespace vorn
