#pragma once
// Text on its way to the console, a pipe or a file. Texts are UTF-8 inside;
// POSIX prints their bytes as they are. Windows writes them to a console
// whole, through its wide output, and to a pipe or a file in the process's
// ANSI code page, with '?' for each character that code page lacks (no
// look-alike stands in, as a yen sign would for a backslash).
//
// Formatted text goes through the C runtime's own formatter. On Windows that
// is msvcrt's printf, which the system already carries, rather than the C99
// one mingw-w64 links into every program (some 25 KiB of code). msvcrt
// lacks the C99 length modifiers (z, j, ll) and rounds %f ties its own way,
// so callers give such numbers as text; the format check (ms_printf there)
// refuses what msvcrt would not print.

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <string_view>

#if defined(_WIN32)
#define VORN_PRINTF_FORMAT(format_index, first_argument) \
  __attribute__((format(ms_printf, format_index, first_argument)))
#else
#define VORN_PRINTF_FORMAT(format_index, first_argument) \
  __attribute__((format(printf, format_index, first_argument)))
#endif

namespace vorn {

// Writes `text` to `stream` as the system shows text (above), after what
// the stream holds already.
void print_text(std::FILE* stream, std::string_view text);

// How wide `text` is in a printed line that pads it: its bytes as
// print_text writes them to a pipe or a file, as the fields of fprintf
// count them.
std::size_t printed_width(std::string_view text);

// fprintf to `stream`, the result written as print_text writes it.
void print_to(std::FILE* stream, const char* format, ...) VORN_PRINTF_FORMAT(2, 3);

// snprintf into `buffer`: as much as fits, always terminated.
void format_into(char* buffer, std::size_t size, const char* format, ...) VORN_PRINTF_FORMAT(3, 4);

// The same with the arguments in a va_list: what each system provides.
void print_to_v(std::FILE* stream, const char* format, std::va_list arguments)
    VORN_PRINTF_FORMAT(2, 0);
void format_into_v(char* buffer, std::size_t size, const char* format, std::va_list arguments)
    VORN_PRINTF_FORMAT(3, 0);

}  // namespace vorn
