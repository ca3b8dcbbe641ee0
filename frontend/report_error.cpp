#include "frontend/report_error.hpp"

#include <cstdio>

#include "archive/console_name.hpp"
#include "archive/result_code.hpp"
#include "platform/print.hpp"
#include "platform/text.hpp"

namespace vorn {

void report_named(const std::string& name, const char* text) {
  print_to(stderr, "%s: %s\n", console_name(name).c_str(), text);
  std::fflush(stderr);
}

void report_error(int code, const std::string& text) {
  if (code != OK) {
    const char* message = nullptr;
    arc_error_text(&message, code);
    report_named(text, message);
    return;
  }
  print_to(stderr, "%s\n", to_native(text).c_str());
  std::fflush(stderr);
}

}  // namespace vorn
