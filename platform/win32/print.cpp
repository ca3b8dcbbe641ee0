#include "platform/print.hpp"

// The C++ runtime's headers turn vfprintf and its kin into mingw-w64's C99
// versions; these names reach msvcrt's own.
namespace vorn {

void print_to_v(std::FILE* stream, const char* format, std::va_list arguments) {
  ::__ms_vfprintf(stream, format, arguments);
}

// _vsnprintf leaves a text that fills the buffer unterminated.
void format_into_v(char* buffer, std::size_t size, const char* format, std::va_list arguments) {
  if (size == 0) return;
  ::_vsnprintf(buffer, size, format, arguments);
  buffer[size - 1] = '\0';
}

}  // namespace vorn
