#include "platform/print.hpp"

#include <algorithm>
#include <atomic>
#include <string>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <io.h>

#include "platform/utf8_characters.hpp"
#include "platform/win32/wide_names.hpp"

// The C++ runtime's headers turn vfprintf and its kin into mingw-w64's C99
// versions; these names reach msvcrt's own.
namespace vorn {

namespace {

constexpr int UNASKED = 0;
constexpr int NO_CONSOLE = 1;
constexpr int CONSOLE = 2;

// What standard output and standard error write to: asked of the system
// once, since they keep their handles for the whole run, and the question
// costs a call of the system (under Wine a round trip to its server).
std::atomic<int> standard_stream_kinds[3];

// The console `stream` writes to, or null when it goes to a pipe or a file.
HANDLE console_of(std::FILE* stream) {
  const int descriptor = ::_fileno(stream);
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor));
  std::atomic<int>* const known =
      descriptor >= 0 && descriptor <= 2 ? &standard_stream_kinds[descriptor] : nullptr;
  int kind = known != nullptr ? known->load(std::memory_order_relaxed) : UNASKED;
  if (kind == UNASKED) {
    DWORD mode = 0;
    kind = handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0 ? CONSOLE
                                                                                   : NO_CONSOLE;
    if (known != nullptr) known->store(kind, std::memory_order_relaxed);
  }
  return kind == CONSOLE ? handle : nullptr;
}

// `text` in the ANSI code page. ASCII stands for itself in every ANSI code
// page; each other character is converted by itself, so that one the code
// page lacks, even outside the Basic Multilingual Plane, becomes a single
// '?', and so does each byte of broken UTF-8.
std::string in_code_page(std::string_view text) {
  const UINT code_page = ::GetACP();
  if (code_page == CP_UTF8) return std::string(text);
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t next = 0; next < text.size();) {
    const text_character character = character_at(text, next);
    next += character.length;
    if (character.code < 0x80) {
      bytes.push_back(static_cast<char>(character.code));
      continue;
    }
    wchar_t units[2] = {static_cast<wchar_t>(character.code), 0};
    int unit_count = 1;
    if (character.code >= 0x10000) {
      units[0] = static_cast<wchar_t>(0xD800 | ((character.code - 0x10000) >> 10));
      units[1] = static_cast<wchar_t>(0xDC00 | (character.code & 0x3FF));
      unit_count = 2;
    }
    char converted[8];
    BOOL lacking = FALSE;
    const int length =
        is_escaped_byte(character.code)
            ? 0
            : ::WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, units, unit_count, converted,
                                    sizeof converted, "?", &lacking);
    if (length <= 0 || lacking) {
      bytes.push_back('?');
    } else {
      bytes.append(converted, static_cast<std::size_t>(length));
    }
  }
  return bytes;
}

}  // namespace

// A console is written past the runtime's buffer, which is emptied first so
// that the text keeps its place.
void print_text(std::FILE* stream, std::string_view text) {
  if (const HANDLE console = console_of(stream)) {
    std::fflush(stream);
    const std::wstring wide = win32::to_wide(std::string(text));
    constexpr std::size_t CHUNK = 8192;  // what every console takes in one call
    for (std::size_t start = 0; start < wide.size();) {
      std::size_t count = std::min(CHUNK, wide.size() - start);
      // A surrogate pair stays in one call.
      const auto last = static_cast<std::uint16_t>(wide[start + count - 1]);
      if (start + count < wide.size() && last >= 0xD800 && last <= 0xDBFF) --count;
      DWORD written = 0;
      ::WriteConsoleW(console, wide.data() + start, static_cast<DWORD>(count), &written, nullptr);
      start += count;
    }
    return;
  }
  // The runtime's formatter writes to a stream without a buffer (one on a
  // character device, such as NUL) at once, where its fwrite and fputs take
  // a write of the system for every few bytes.
  const std::string bytes = in_code_page(text);
  ::__ms_fprintf(stream, "%s", bytes.c_str());
}

std::size_t printed_width(std::string_view text) { return in_code_page(text).size(); }

void print_to_v(std::FILE* stream, const char* format, std::va_list arguments) {
  std::va_list counted;
  va_copy(counted, arguments);
  const int length = ::_vscprintf(format, counted);
  va_end(counted);
  if (length < 0) return;
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  ::_vsnprintf(text.data(), text.size(), format, arguments);
  text.resize(static_cast<std::size_t>(length));
  print_text(stream, text);
}

// _vsnprintf leaves a text that fills the buffer unterminated.
void format_into_v(char* buffer, std::size_t size, const char* format, std::va_list arguments) {
  if (size == 0) return;
  ::_vsnprintf(buffer, size, format, arguments);
  buffer[size - 1] = '\0';
}

}  // namespace vorn
