/*
 * Runs cmd_test on small stored archives and checks its result, its progress on standard output
 * and its failures on standard error. Entries are added first; archive.open then writes their data
 * to the file the command reads back. A CRC mismatch is reported under the entry's name, and force
 * lets the run go on past it, but the result is still a failure.
 */
#include "frontend/test_entries_command.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/text.hpp"
#include "tests/frontend/console_capture.hpp"
#include "tests/frontend/stored_archive.hpp"

namespace vorn {
namespace {

class TestCommand : public ::testing::Test {
 protected:
  testing::console_run run(bool quiet, bool force) {
    command_options options;
    options.quiet = quiet;
    options.force = force;
    return testing::capture_console([&] { return cmd_test(archive.handle, options); });
  }

  // Three entries, the second with a CRC-32 that does not match its data.
  void add_one_bad_among_good() {
    archive.add_file("", "a", "alpha");
    // Flipping one bit makes the recorded CRC-32 wrong whatever its value, while the data stay
    // readable.
    archive.add_file("d", "bad", "bravo").crc ^= 1;
    archive.add_file("", "c", "charlie");
    archive.open();
  }

  testing::stored_archive archive;
};

TEST_F(TestCommand, EveryEntryGetsAProgressLineAndANewline) {
  archive.add_file("", "a", "alpha");
  archive.add_file("", "empty", "");
  archive.open();
  const testing::console_run result = run(false, false);
  EXPECT_TRUE(result.succeeded);
  // An entry without data also gets its 0 % and 100 % lines.
  EXPECT_EQ(result.out,
            "\rTesting               a    0 %\rTesting               a  100 %\n"
            "\rTesting           empty    0 %\rTesting           empty  100 %\n");
  EXPECT_EQ(result.err, "");
}

TEST_F(TestCommand, BadEntryStopsTheTestWithoutForce) {
  add_one_bad_among_good();
  const testing::console_run result = run(false, false);
  EXPECT_FALSE(result.succeeded);
  EXPECT_EQ(result.err, to_native("d\\bad") + ": CRC error detected.\n");
  // The third entry never shows up, so the run ended at the second.
  EXPECT_EQ(result.out.find("Testing               c"), std::string::npos) << result.out;
}

TEST_F(TestCommand, ForceTestsEveryEntryAndStillFails) {
  add_one_bad_among_good();
  const testing::console_run result = run(false, true);
  EXPECT_FALSE(result.succeeded);
  EXPECT_EQ(result.err, to_native("d\\bad") + ": CRC error detected.\n");
  EXPECT_NE(result.out.find("\rTesting               c  100 %\n"), std::string::npos)
      << result.out;
}

TEST_F(TestCommand, QuietWritesOnlyFailures) {
  add_one_bad_among_good();
  const testing::console_run result = run(true, true);
  EXPECT_FALSE(result.succeeded);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, to_native("d\\bad") + ": CRC error detected.\n");
}

TEST_F(TestCommand, OtherFailuresNameTheArchiveAndStopEvenWithForce) {
  archive.add_file("", "a", "alpha");
  archive.add_file("", "b", "bravo");
  archive.open();
  // The spoilt tag makes the failure one of the handle, not of an entry, so the message names the
  // archive path. The tag is put back before the checks and before the fixture is destroyed.
  archive.handle.tag[0] = 'X';  // every library call now refuses the handle
  const testing::console_run result = run(false, true);
  archive.handle.tag[0] = 'H';
  EXPECT_FALSE(result.succeeded);
  EXPECT_EQ(result.err, to_native(archive.handle.path) + ": Invalid handle.\n");
  EXPECT_EQ(result.out, "\n") << "one attempt, ended by its newline";
}

TEST_F(TestCommand, EmptyArchivePassesSilently) {
  archive.open();
  const testing::console_run result = run(false, false);
  EXPECT_TRUE(result.succeeded);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
}

}  // namespace
}  // namespace vorn
