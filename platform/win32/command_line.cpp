#include "platform/win32/command_line.hpp"

namespace vorn::win32 {

namespace {

bool is_blank(wchar_t c) { return c == L' ' || c == L'\t'; }

}  // namespace

std::size_t program_name_end(std::wstring_view line) {
  std::size_t next = 0;
  for (bool quoted = false; next < line.size() && (quoted || !is_blank(line[next])); ++next) {
    if (line[next] == L'"') quoted = !quoted;
  }
  return next;
}

std::wstring quoted_argument(std::wstring_view argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring_view::npos) {
    return std::wstring(argument);
  }
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted.push_back(c);
  }
  quoted.append(2 * backslashes, L'\\');
  quoted.push_back(L'"');
  return quoted;
}

std::vector<std::wstring> split_command_line(std::wstring_view line) {
  std::vector<std::wstring> arguments;
  std::size_t next = program_name_end(line);
  std::wstring name;
  for (const wchar_t c : line.substr(0, next)) {
    if (c != L'"') name.push_back(c);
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
