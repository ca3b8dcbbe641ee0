// A command line run in a held directory on Windows: its status comes
// back, a program named without a directory is found in that directory
// first, then the system's, and a name found nowhere there is not run.

#include "platform/command.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "tests/support/temp_dir.hpp"

namespace vorn {
namespace {

class CommandLine : public ::testing::Test {
 protected:
  CommandLine() { EXPECT_TRUE(work_.open(temp_.internal())); }

  testing::temp_dir temp_;
  directory_handle work_;
};

TEST_F(CommandLine, GivesTheStatusOfASystemProgram) {
  EXPECT_EQ(run_command_line("cmd /c exit 3", {}, work_), 3);
}

TEST_F(CommandLine, FindsAProgramInTheHeldDirectoryFirstWithItsArguments) {
  testing::write_file(temp_.path() / "probe.cmd", "@echo %~1>seen.txt\r\n@exit /b 5\r\n");
  EXPECT_EQ(run_command_line("probe.cmd", {"two words"}, work_), 5);
  EXPECT_EQ(testing::read_file(temp_.path() / "seen.txt"), "two words\r\n");
}

TEST_F(CommandLine, ProgramFoundNowhereIsNotStarted) {
  errno = 0;
  EXPECT_EQ(run_command_line("no-such-program-anywhere x", {}, work_), -1);
  EXPECT_EQ(errno, ENOENT);
}

}  // namespace
}  // namespace vorn
