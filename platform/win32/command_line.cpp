#include "platform/win32/command_line.hpp"

namespace vorn::win32 {

namespace {

bool is_blank(wchar_t c) { return c == L' ' || c == L'\t'; }

}  // namespace

std::vector<std::wstring> split_command_line(std::wstring_view line) {
  std::vector<std::wstring> arguments;
  std::size_t next = 0;
  std::wstring name;
  for (bool quoted = false; next < line.size() && (quoted || !is_blank(line[next])); ++next) {
    if (line[next] == L'"') {
      quoted = !quoted;
    } else {
      name.push_back(line[next]);
    }
  }
  arguments.push_back(std::move(name));
  for (;;) {
    while (next < line.size() && is_blank(line[next])) ++next;
    if (next == line.size()) return arguments;
    std::wstring argument;
    bool quoted = false;
    while (next < line.size() && (quoted || !is_blank(line[next]))) {
      const wchar_t c = line[next];
      if (c == L'\\') {
        std::size_t end = next;
        while (end < line.size() && line[end] == L'\\') ++end;
        const std::size_t count = end - next;
        if (end < line.size() && line[end] == L'"') {
          argument.append(count / 2, L'\\');
          if (count % 2 == 1) {
            argument.push_back(L'"');
            ++end;
          }
        } else {
          argument.append(count, L'\\');
        }
        next = end;
      } else if (c == L'"') {
        if (quoted && next + 1 < line.size() && line[next + 1] == L'"') {
          argument.push_back(L'"');
          next += 2;
        } else {
          quoted = !quoted;
          ++next;
        }
      } else {
        argument.push_back(c);
        ++next;
      }
    }
    arguments.push_back(std::move(argument));
  }
}

}  // namespace vorn::win32
