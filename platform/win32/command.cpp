#include "platform/command.hpp"

#include <cerrno>
#include <string_view>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/win32/attributes.hpp"
#include "platform/win32/command_line.hpp"
#include "platform/win32/console_breaks.hpp"
#include "platform/win32/wide_names.hpp"

// The command line is the new process's own; only its program is looked for
// here when it is named without a directory, since the system would look
// beside the running program first, in a directory such as Downloads that
// others may have written into. The process gets the program's standard
// handles, and its current directory is the held directory's path, without
// the long-path prefix that a current directory cannot take.

namespace vorn {

namespace {

constexpr std::wstring_view LONG_PREFIX = L"\\\\?\\";
constexpr std::wstring_view LONG_SHARE_PREFIX = L"\\\\?\\UNC\\";
constexpr DWORD LONGEST_PATH = 32768;

std::wstring plain_path(const std::wstring& system_path) {
  if (system_path.starts_with(LONG_SHARE_PREFIX)) {
    return L"\\\\" + system_path.substr(LONG_SHARE_PREFIX.size());
  }
  if (system_path.starts_with(LONG_PREFIX)) return system_path.substr(LONG_PREFIX.size());
  return system_path;
}

std::wstring directory_of(UINT (WINAPI* get)(LPWSTR, UINT)) {
  wchar_t directory[MAX_PATH];
  const UINT length = get(directory, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::wstring(directory, length) : std::wstring();
}

// The directories a program named without one is looked for in.
std::wstring search_path(const std::wstring& current) {
  std::wstring path = current + L";" + directory_of(::GetSystemDirectoryW) + L";" +
                      directory_of(::GetWindowsDirectoryW);
  std::wstring variable(LONGEST_PATH, L'\0');
  const DWORD length = ::GetEnvironmentVariableW(L"PATH", variable.data(), LONGEST_PATH);
  if (length > 0 && length < LONGEST_PATH) path += L";" + variable.substr(0, length);
  return path;
}

// `line` with its program found where search_path() says, by its full
// path; false (errno set) when it is not found there.
bool with_program_found(std::wstring& line, const std::wstring& current) {
  const std::size_t end = win32::program_name_end(line);
  std::wstring program;
  for (const wchar_t c : std::wstring_view(line).substr(0, end)) {
    if (c != L'"') program.push_back(c);
  }
  if (program.empty() || program.find_first_of(L"\\/:") != std::wstring::npos) return true;
  std::wstring found(LONGEST_PATH, L'\0');
  const DWORD length = ::SearchPathW(search_path(current).c_str(), program.c_str(), L".exe",
                                     LONGEST_PATH, found.data(), nullptr);
  if (length == 0 || length >= LONGEST_PATH) {
    errno = ENOENT;
    return false;
  }
  line = L"\"" + found.substr(0, length) + L"\"" + line.substr(end);
  return true;
}

HANDLE inherited(DWORD which) {
  const HANDLE handle = ::GetStdHandle(which);
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE) {
    ::SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  }
  return handle;
}

}  // namespace

int run_command_line(const std::string& command, const std::vector<std::string>& arguments,
                     const directory_handle& directory) {
  const std::wstring current =
      plain_path(win32::system_path(directory.path().empty() ? std::string(".") : directory.path()));
  std::wstring line = win32::to_wide(command);
  if (!with_program_found(line, current)) return -1;
  for (const std::string& argument : arguments) {
    line += L" " + win32::quoted_argument(win32::to_wide(argument));
  }
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = inherited(STD_INPUT_HANDLE);
  startup.hStdOutput = inherited(STD_OUTPUT_HANDLE);
  startup.hStdError = inherited(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process = {};
  win32::leave_console_breaks_to_command(true);
  if (::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, current.c_str(),
                       &startup, &process) == 0) {
    const DWORD error = ::GetLastError();
    win32::leave_console_breaks_to_command(false);
    errno = win32::runtime_error(error);
    return -1;
  }
  ::CloseHandle(process.hThread);
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  ::GetExitCodeProcess(process.hProcess, &status);
  ::CloseHandle(process.hProcess);
  win32::leave_console_breaks_to_command(false);
  return static_cast<int>(status);
}

}  // namespace vorn
