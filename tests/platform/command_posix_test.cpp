// A command run through /bin/sh -c in a held directory: its status comes
// back, its arguments are "$@", a signal's end shows as 128 and its number,
// and it runs where the directory is now, wherever it has been moved.

#include "platform/command.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.hpp"

namespace vorn {
namespace {

namespace fs = std::filesystem;

class CommandLine : public ::testing::Test {
 protected:
  CommandLine() {
    fs::create_directory(temp_.path() / "work");
    EXPECT_TRUE(work_.open(temp_.internal("work")));
  }

  int run(const std::string& command, const std::vector<std::string>& arguments = {}) {
    return run_command_line(command, arguments, work_);
  }
  std::string written(const char* name) const {
    return testing::read_file(temp_.path() / "moved" / name);
  }

  testing::temp_dir temp_;
  directory_handle work_;
};

TEST_F(CommandLine, RunsInTheHeldDirectoryWithItsArgumentsAndGivesItsStatus) {
  fs::rename(temp_.path() / "work", temp_.path() / "moved");
  EXPECT_EQ(run("printf '%s|' \"$@\" >args; pwd >where; exit 3", {"--prefix=/opt", "two words", ""}),
            3);
  EXPECT_EQ(written("args"), "--prefix=/opt|two words||");
  EXPECT_EQ(written("where"), fs::canonical(temp_.path() / "moved").string() + "\n");
  EXPECT_EQ(run("true"), 0);
  EXPECT_EQ(run("exit 255"), 255);
  // An argument is never read as the command's text.
  EXPECT_EQ(run("exit 0", {"; exit 9"}), 0);
}

TEST_F(CommandLine, SignalThatEndsItIsToldAsOneHundredTwentyEightAndItsNumber) {
  EXPECT_EQ(run("kill -TERM $$"), 128 + 15);
}

// The terminal's interruption reaches both the program and the command:
// the program, which waits, leaves it to the command and goes on after it.
TEST_F(CommandLine, InterruptionIsLeftToTheCommand) {
  EXPECT_EQ(run("trap 'exit 7' INT; kill -INT $PPID; kill -INT $$; sleep 1; exit 1"), 7);
}

}  // namespace
}  // namespace vorn
