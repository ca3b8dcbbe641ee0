#include "frontend/report_error.hpp"

#include <cstdio>
#include <new>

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
  print_to(stderr, "%s\n", message);
  std::fflush(stderr);
}

}  // namespace vorn
