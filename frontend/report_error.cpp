#include "frontend/report_error.hpp"

#include <cstdio>

#include "archive/console_name.hpp"
#include "archive/result_code.hpp"
#include "platform/print.hpp"
#include "platform/text.hpp"

namespace vorn {

void report_error(int code, const std::string& text) {
  if (code == OK) {
    print_to(stderr, "%s\n", to_native(text).c_str());
  } else {
    const char* message = nullptr;
    arc_error_text(&message, code);
    print_to(stderr, "%s: %s\n", console_name(text).c_str(), message);
  }
  std::fflush(stderr);
}

}  // namespace vorn
