#include "platform/command.hpp"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/fault_injection.hpp"
#include "platform/posix/descriptors.hpp"

// The command runs in a child process, which enters the held directory by
// its descriptor, wherever it has been moved, and becomes /bin/sh. A pipe
// that the exec closes tells the parent why the child could not become the
// shell. While the parent waits, SIGINT and SIGQUIT are ignored, as
// system(3) ignores them: the terminal sends them to the command as well,
// which decides what they do; the child takes the dispositions the program
// had before.

namespace vorn {

namespace {

constexpr const char SHELL[] = "/bin/sh";

// The shell's name for itself ($0) in what it reports.
constexpr const char SHELL_NAME[] = "sh";

struct ignored_signals {
  struct sigaction interrupt {};
  struct sigaction quit {};
};

}  // namespace

int run_command_line(const std::string& command, const std::vector<std::string>& arguments,
                     const directory_handle& directory) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(SHELL_NAME));
  argv.push_back(const_cast<char*>("-c"));
  argv.push_back(const_cast<char*>(command.c_str()));
  argv.push_back(const_cast<char*>(SHELL_NAME));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  int report[2];
  if (fault_injection::fail_here("pipe2") || ::pipe2(report, O_CLOEXEC) != 0) return -1;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  ignored_signals previous;
  ::sigaction(SIGINT, &ignore, &previous.interrupt);
  ::sigaction(SIGQUIT, &ignore, &previous.quit);
  const pid_t child = fault_injection::fail_here("fork") ? -1 : ::fork();
  if (child == 0) {
    ::sigaction(SIGINT, &previous.interrupt, nullptr);
    ::sigaction(SIGQUIT, &previous.quit, nullptr);
    if (::fchdir(directory.held().descriptor) == 0) ::execv(SHELL, argv.data());
    const int error = errno;
    static_cast<void>(::write(report[1], &error, sizeof error));
    ::_exit(127);
  }
  int error = errno;
  ::close(report[1]);
  int status = -1;
  if (child > 0) {
    int child_error = 0;
    ssize_t told = 0;
    do {
      told = ::read(report[0], &child_error, sizeof child_error);
    } while (told == -1 && errno == EINTR);
    int raw = 0;
    while (::waitpid(child, &raw, 0) == -1 && errno == EINTR) {
    }
    if (told == static_cast<ssize_t>(sizeof child_error)) {
      error = child_error;
    } else {
      status = WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : WEXITSTATUS(raw);
    }
  }
  ::close(report[0]);
  ::sigaction(SIGINT, &previous.interrupt, nullptr);
  ::sigaction(SIGQUIT, &previous.quit, nullptr);
  if (status == -1) errno = posix::windows_error(error);
  return status;
}

}  // namespace vorn
