/*
 * Wraps variadic calls around the va_list formatters, which do the actual work; each list is ended
 * after its single use.
 */
#include "platform/print.hpp"

namespace vorn {

void print_to(std::FILE* stream, const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  print_to_v(stream, format, arguments);
  va_end(arguments);
}

void format_into(char* buffer, std::size_t size, const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  format_into_v(buffer, size, format, arguments);
  va_end(arguments);
}

}  // namespace vorn
