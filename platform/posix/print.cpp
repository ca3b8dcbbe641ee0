/*
 * Hands text and formats to C stdio unconverted.
 */
#include "platform/print.hpp"

namespace vorn {

void print_text(std::FILE* stream, std::string_view text) {
  // Written by length, so the view needs no terminating NUL.
  std::fwrite(text.data(), 1, text.size(), stream);
}

std::size_t printed_width(std::string_view text) { return text.size(); }

void print_to_v(std::FILE* stream, const char* format, std::va_list arguments) {
  std::vfprintf(stream, format, arguments);
}

void format_into_v(char* buffer, std::size_t size, const char* format, std::va_list arguments) {
  // Cuts what does not fit: size 4 keeps "123" of "12345".
  std::vsnprintf(buffer, size, format, arguments);
}

}  // namespace vorn
