/*
 * Runs the extract command on small stored archives against real directories and compares its
 * outcome, both output streams and the tree left on disk. A test adds its entries, calls
 * archive.open(), which writes their data to the file the handle reads, and only then run().
 * Further runs in a test reuse the same archive and options and start from what the run before
 * left on disk. The parameterized suites cover the answers to the overwrite question and the paths
 * that are refused.
 */
#include "frontend/extract_command.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "platform/paths.hpp"
#include "platform/text.hpp"
#include "tests/frontend/console_capture.hpp"
#include "tests/frontend/extract_command_fixture.hpp"

namespace vorn {
namespace {

namespace fs = std::filesystem;
using testing::ExtractCommand;
using testing::read_file;
using testing::write_file;

TEST_F(ExtractCommand, RecreatesDirectoriesBelowTheTarget) {
  archive.add_file("", "a", "alpha");
  // No entry exists for d itself, so the directory above d\e has to be made on the way.
  archive.add_dir("d", "e");
  archive.add_file("d\\e", "f", "foxtrot");
  archive.open();
  const testing::console_run result = run();
  EXPECT_TRUE(result.succeeded) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(tree(), (std::set<std::string>{"out/", "out/a", "out/d/", "out/d/e/", "out/d/e/f"}));
  EXPECT_EQ(read_file(out() / "d" / "e" / "f"), "foxtrot");
  // Only the start of the progress line is matched: the carriage return, the entry's native path
  // and the first percentage.
  EXPECT_NE(result.out.find("\rUnpacking " + to_native("d\\e\\f") + "  0 %"), std::string::npos)
      << result.out;
}

TEST_F(ExtractCommand, ExcludingPathsPutsEveryFileIntoTheTarget) {
  archive.add_file("x\\y", "f", "foxtrot");
  archive.add_file("", "g", "golf");
  archive.open();
  options.keep_paths = false;
  options.quiet = true;
  const testing::console_run result = run();
  EXPECT_TRUE(result.succeeded);
  EXPECT_EQ(result.out, "");
  // Neither x nor x/y appears: with the paths dropped, the directories of the entries are not made
  // either.
  EXPECT_EQ(tree(), (std::set<std::string>{"out/", "out/f", "out/g"}));
}

TEST_F(ExtractCommand, EmptyArchiveCreatesNothing) {
  archive.open();
  EXPECT_TRUE(run().succeeded);
  // tree() leaves out the archive and the answers, so an empty set means that not even out/ was
  // made.
  EXPECT_TRUE(tree().empty());
}

TEST_F(ExtractCommand, ProbeSkipsExistingNamesAndLeavesThemAlone) {
  archive.add_file("", "a", "alpha");
  archive.open();
  fs::create_directory(out());
  // The first two probe names are taken. The tree compared below holds no further chkspc file, so
  // the probe must both pass over these and clear away what it creates.
  write_file(out() / "chkspc0", "zero");
  write_file(out() / "chkspc1", "one");
  EXPECT_TRUE(run().succeeded);
  EXPECT_EQ(tree(), (std::set<std::string>{"out/", "out/a", "out/chkspc0", "out/chkspc1"}));
  EXPECT_EQ(read_file(out() / "chkspc0"), "zero");
  EXPECT_EQ(read_file(out() / "chkspc1"), "one");
}

TEST_F(ExtractCommand, ProbeThatCannotCreateItsFileRefusesTheRun) {
  archive.add_file("", "a", "alpha");
  archive.open();
  // A plain file stands where the target's parent directory should be, so nothing can be created
  // below it.
  write_file(archive.folder.path() / "file", "");
  options.dir = archive.folder.internal("file") + "\\below";
  const testing::console_run result = run();
  EXPECT_FALSE(result.succeeded);
  EXPECT_EQ(result.err, to_native(options.dir) + ": No space on the Strage.\n");
  EXPECT_EQ(result.out, "");
  // With force the probe is skipped and the entry itself fails.
  options.force = true;
  EXPECT_FALSE(run().succeeded);
}

// With force the run goes on after a failed entry, and still fails in the
// end, whatever the entries after it do: the outcome is no longer the last
// entry's alone, which reported a failure as success.
TEST_F(ExtractCommand, DirectoryInTheWayOfAnEntryCountsAsAnAttempt) {
  archive.add_file("d", "f", "foxtrot");
  archive.add_file("", "g", "golf");
  archive.open();
  fs::create_directory(out());
  write_file(out() / "d", "a file where a directory should be");
  const testing::console_run result = run();
  EXPECT_FALSE(result.succeeded);
  EXPECT_EQ(result.err, "d: Can't write to strage.\n");
  // Without force the run stops at the failed entry, so g is missing here and appears only in the
  // forced run below.
  EXPECT_EQ(tree(), (std::set<std::string>{"out/", "out/d"}));
  options.force = true;
  const testing::console_run forced = run();
  EXPECT_FALSE(forced.succeeded);
  EXPECT_EQ(forced.err, "d: Can't write to strage.\n");
  EXPECT_EQ(tree(), (std::set<std::string>{"out/", "out/d", "out/g"}));
}

// A second extraction into the same place takes the directories there as
// they stand, where it once stopped at the first of them: running a
// self-extractor again, an installer or an update, succeeds.
TEST_F(ExtractCommand, SecondExtractionTakesTheDirectoriesThere) {
  archive.add_file("", "a", "alpha");
  archive.add_dir("", "d");
  archive.add_file("d", "z", "zulu");
  archive.open();
  // The second run finds a in place. Without this it would ask, and the empty input would answer
  // n.
  options.yes_all = true;
  const testing::console_run first = run();
  ASSERT_TRUE(first.succeeded);
  // With z gone, the content read at the end can only come from the second run.
  fs::remove(out() / "d" / "z");
  const testing::console_run second = run();
  EXPECT_TRUE(second.succeeded) << second.err;
  EXPECT_EQ(second.err, "");
  // Taking a directory already there, or overwriting a, adds nothing to the output.
  EXPECT_EQ(second.out, first.out);
  EXPECT_EQ(read_file(out() / "d" / "z"), "zulu");
}

// A directory entry whose last component names the directory it stands in
// ("d\.") is that directory, which the walk to it has made: it is there, as
// a directory already there is.
TEST_F(ExtractCommand, DirectoryEntryNamingItsOwnDirectoryIsThere) {
  archive.add_dir("d", ".");
  archive.add_file("d", "f", "foxtrot");
  archive.open();
  const testing::console_run result = run();
  EXPECT_TRUE(result.succeeded) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(tree(), (std::set<std::string>{"out/", "out/d/", "out/d/f"}));
}

struct answer_case {
  const char* name;
  // The whole of standard input for the run, line ends included.
  const char* typed;
  std::string questions;  // what standard output shows of the questions
  bool a_overwritten;
  bool b_overwritten;
};

// The fixture is already a ::testing::Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class OverwriteAnswers : public ExtractCommand,
                         public ::testing::WithParamInterface<answer_case> {};

TEST_P(OverwriteAnswers, DecideEachExistingFile) {
  archive.add_file("", "a", "new a");
  archive.add_file("d", "b", "new b");
  archive.open();
  // Leaves the questions as the only text on standard output, so that it can be compared whole.
  options.quiet = true;
  fs::create_directories(out() / "d");
  write_file(out() / "a", "old a");
  write_file(out() / "d" / "b", "old b");
  const testing::console_run result = run(GetParam().typed);
  EXPECT_TRUE(result.succeeded) << "a skipped entry leaves the outcome alone";
  EXPECT_EQ(result.out, GetParam().questions);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(read_file(out() / "a"), GetParam().a_overwritten ? "new a" : "old a");
  EXPECT_EQ(read_file(out() / "d" / "b"), GetParam().b_overwritten ? "new b" : "old b");
}

// A question starts on a new line and shows the entry's path below the target, without the target
// itself. The second goes through to_native because the separator depends on the platform.
const std::string ask_a = "\nOverwrite file a ? (y/n/a) ";
const std::string ask_b = "\nOverwrite file " + to_native("d\\b") + " ? (y/n/a) ";

// The first character of a line decides, in either case, and the rest of the line is dropped.
// "\n\nn\ny\n" asks about a three times, as two empty lines settle nothing before the n, and then
// about d\b once, answered y. A last line without a line end still counts: "y" overwrites a, and
// the question after it meets the end of input.
INSTANTIATE_TEST_SUITE_P(
    Answers, OverwriteAnswers,
    ::testing::Values(
        answer_case{"YesThenNo", "y\nn\n", ask_a + ask_b, true, false},
        answer_case{"UpperCaseAndRestOfLine", "Yes please\nNo thanks\n", ask_a + ask_b,
                    true, false},
        answer_case{"AllStopsTheQuestions", "a\n", ask_a, true, true},
        answer_case{"EmptyLineAsksAgain", "\n\nn\ny\n", ask_a + ask_a + ask_a + ask_b,
                    false, true},
        answer_case{"OtherAnswerAsksAgain", "q\nA\n", ask_a + ask_a, true, true},
        // At the end of input every question is answered n, once each.
        answer_case{"EndOfInput", "", ask_a + ask_b, false, false},
        answer_case{"EndOfInputAfterOneAnswer", "y", ask_a + ask_b, true, false},
        answer_case{"EndOfInputWhileAsking", "\n", ask_a + ask_a + ask_b, false,
                    false}),
    [](const ::testing::TestParamInfo<answer_case>& param_info) { return param_info.param.name; });

TEST_F(ExtractCommand, YesToAllNeverAsks) {
  archive.add_file("", "a", "new a");
  archive.open();
  options.yes_all = true;
  options.quiet = true;
  fs::create_directory(out());
  write_file(out() / "a", "old a");
  // The input is empty, so a question asked by mistake would show in the output and, answered n,
  // would leave "old a" in place.
  const testing::console_run result = run();
  EXPECT_TRUE(result.succeeded);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(read_file(out() / "a"), "new a");
}

struct hostile_case {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* label;
  const char* dir;
  const char* name;
  bool keep_paths;
  // A link entry's target that leads outside; else the entry is a file.
  const char* link_target = nullptr;
};

class HostilePath : public ExtractCommand, public ::testing::WithParamInterface<hostile_case> {};

// Nothing is made for the entry, not even its directory.
TEST_P(HostilePath, IsRefusedAndNothingIsCreated) {
  if (GetParam().link_target != nullptr) {
    archive.add_link(GetParam().dir, GetParam().name, GetParam().link_target);
  } else {
    archive.add_file(GetParam().dir, GetParam().name, "evil");
  }
  // Added after the refused entry, so its absence shows that the run stopped and its presence that
  // a forced run went on.
  archive.add_file("", "good", "good");
  archive.open();
  options.keep_paths = GetParam().keep_paths;
  options.quiet = true;
  std::string shown = to_native(path_join(GetParam().dir, GetParam().name));
  for (char& c : shown) {
    // The message shows control characters as '?': "line\nbreak" is printed as "line?break".
    // Without the cast, bytes from 0x80 up would be negative where char is signed and would be
    // replaced too.
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  }
  const testing::console_run result = run();
  EXPECT_FALSE(result.succeeded);
  EXPECT_EQ(result.err, shown + ": Unsafe path refused.\n");
  // The target itself is made before the entry is refused, unlike with an empty archive.
  EXPECT_EQ(tree(), (std::set<std::string>{"out/"}));

  // With force the run goes on to the good entry, and still fails.
  options.force = true;
  EXPECT_FALSE(run().succeeded);
  EXPECT_EQ(tree(), (std::set<std::string>{"out/", "out/good"}));
}

// A link's target is judged from where the link will stand. In a, "../x" would stay inside as
// out/x, but without paths the link stands in out itself and the same target leads outside.
// "d/../../x" in a also comes to out/x when counted by its text, yet is refused: if d were a link,
// the ".." after it would lead elsewhere. Names are checked without paths too, since a name can
// itself hold separators.
INSTANTIATE_TEST_SUITE_P(
    Names, HostilePath,
    ::testing::Values(hostile_case{"ParentDirectory", "..", "evil", true},
                      hostile_case{"ParentOfParent", "a\\..\\..", "evil", true},
                      hostile_case{"ParentInName", "", "..\\evil", true},
                      hostile_case{"ParentInBareName", "", "..\\evil", false},
                      hostile_case{"ParentWithSlashes", "", "a/../../evil", false},
                      hostile_case{"RootDirectory", "\\", "evil", true},
                      hostile_case{"LeadingSlash", "", "/evil", false},
                      hostile_case{"DriveLetter", "C:", "evil", true},
                      hostile_case{"Stream", "", "evil:stream", false},
                      hostile_case{"LineBreak", "", "line\nbreak", true},
                      hostile_case{"Escape", "esc\x1b", "evil", true},
                      hostile_case{"LinkToAbsolutePath", "", "evil", true, "/etc/passwd"},
                      hostile_case{"LinkToAbsolutePathBelow", "a\\b", "evil", true, "/etc/passwd"},
                      hostile_case{"LinkTwoUp", "a", "evil", true, "../../x"},
                      hostile_case{"LinkUpFromTheTop", "", "evil", true, "../x"},
                      hostile_case{"LinkUpWithoutPaths", "a", "evil", false, "../x"},
                      hostile_case{"LinkBackThroughAName", "a", "evil", true, "d/../../x"},
                      hostile_case{"LinkToADrive", "", "evil", true, "C:\\x"}),
    [](const ::testing::TestParamInfo<hostile_case>& param_info) { return param_info.param.label; });

}  // namespace
}  // namespace vorn
