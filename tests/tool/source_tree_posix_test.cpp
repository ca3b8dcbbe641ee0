/*
 * Runs collect_sources on real files, links, pipes and sockets and checks the entries, sizes,
 * warnings and errors it returns. Each test builds a small tree in a fresh working directory, sets
 * options_ where the defaults do not serve, and then collects. The described() helpers flatten the
 * results to lines, so one comparison covers both content and order. Some tests go further: they
 * change files between the walk and build_archive, or ask whether the output lies among the
 * sources.
 */
#include "tool/source_tree.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/posix/testing/special_files.hpp"
#include "platform/source_status.hpp"
#include "platform/text.hpp"
#include "tests/support/temp_dir.hpp"
#include "tool/entry_selection.hpp"

namespace vorn {
namespace {

namespace fs = std::filesystem;
using testing::temp_dir;
using testing::write_file;

// Two different times, so that a mix-up of access and modification time shows. Both fit a signed
// 32-bit time, whose largest value is 2147483647.
constexpr std::int64_t FIXED_MTIME = 1700000000;
constexpr std::int64_t FIXED_ATIME = 1800000000;

// One line per entry: "d ", "f " or "l " and the archive path, and a link's target.
std::vector<std::string> described(const source_tree& tree) {
  std::vector<std::string> lines;
  for (const writer_entry& entry : tree.entries) {
    if (entry.is_link) {
      // A link's entry carries its target in bytes, where it can be compared directly.
      lines.push_back("l " + entry.path + " -> " + entry.bytes);
    } else {
      lines.push_back((entry.is_dir ? "d " : "f ") + entry.path);
    }
  }
  return lines;
}

// One line per warning or error: the source as named, then the text.
std::vector<std::string> described(const std::vector<source_notice>& notices) {
  std::vector<std::string> lines;
  for (const source_notice& notice : notices) lines.push_back(notice.source + ": " + notice.text);
  return lines;
}

// Works in a fresh directory, naming sources relative to it as a user would.
class SourceTreeTest : public ::testing::Test {
 protected:
  // previous_ is set before the body runs, so it still sees the old working directory.
  SourceTreeTest() : previous_(fs::current_path()) { fs::current_path(dir_.path()); }
  // Members are destroyed after this body, so the process has already left the directory when dir_
  // goes.
  ~SourceTreeTest() override { fs::current_path(previous_); }

  static void file(const std::string& path, const std::string& bytes = "data") {
    // A bare name such as "plain" has an empty parent path, so "." stands in for it.
    fs::create_directories(fs::path(path).parent_path().empty() ? "." : fs::path(path).parent_path());
    write_file(path, bytes);
    // Comes after the write, which would itself move the modification time. The access time is
    // passed first, then the modification time.
    testing::set_file_times(path, FIXED_ATIME, FIXED_MTIME);
  }

  // Reads options_ as they stand at the call, so a test changes them before collecting.
  source_tree collect(const std::vector<std::string>& paths) const {
    return collect_sources(paths, options_);
  }

  temp_dir dir_;
  fs::path previous_;
  source_tree_options options_;
};

// Names are compared within their directory, not as whole paths: "a" comes before "a-z", and what
// "a" holds follows it at once. Sorting whole paths would put "a-z" first, as '-' is a lower byte
// than either separator. Upper case precedes lower case, and "ä" comes last because its UTF-8
// bytes lie above ASCII.
TEST_F(SourceTreeTest, EveryDirectoryComesBeforeWhatItHoldsInByteOrder) {
  file("tree/b");
  file("tree/a.txt");
  file("tree/a/x");
  file("tree/B");
  file("tree/ä");
  file("tree/a-z");
  fs::create_directories("tree/empty");
  const source_tree tree = collect({"tree"});
  EXPECT_EQ(described(tree), (std::vector<std::string>{"d tree", "f tree\\B", "d tree\\a",
                                                        "f tree\\a\\x", "f tree\\a-z",
                                                        "f tree\\a.txt", "f tree\\b", "d tree\\empty",
                                                        "f tree\\ä"}));
  EXPECT_TRUE(tree.warnings.empty());
  EXPECT_TRUE(tree.errors.empty());
}

TEST_F(SourceTreeTest, NamesArePathsBelowEachPathsParent) {
  file("outer/inner/deep/f");
  file("other/g");
  // The second and third PATHs are spelled with "./" and a trailing '/', which leave no trace in
  // the names. The file f is taken twice, as deep\f and as inner\deep\f; since the names differ,
  // neither counts as a repeat.
  const source_tree tree = collect({"outer/inner/deep", "./other/g", "outer/inner/"});
  EXPECT_EQ(described(tree),
            (std::vector<std::string>{"d deep", "f deep\\f", "f g", "d inner", "d inner\\deep",
                                      "f inner\\deep\\f"}));
  ASSERT_EQ(tree.entries.size(), 6u);
  // The source keeps the spelling of its PATH, so that it can be opened from the working
  // directory.
  EXPECT_EQ(tree.entries[1].source_file, from_native("outer/inner/deep/f"));
  EXPECT_EQ(tree.entries[2].source_file, from_native("./other/g"));
}

TEST_F(SourceTreeTest, RecordsTimesAndTheReadOnlyBit) {
  file("tree/writable");
  file("tree/read-only");
  fs::permissions("tree/read-only", fs::perms::owner_read | fs::perms::group_read);
  // Set after the files are made, because creating them moves the directory's own modification
  // time. The ten seconds less tell the directory's time from its files' times.
  testing::set_file_times("tree", FIXED_ATIME, FIXED_MTIME - 10);
  const source_tree tree = collect({"tree"});
  ASSERT_EQ(described(tree),
            (std::vector<std::string>{"d tree", "f tree\\read-only", "f tree\\writable"}));
  for (const writer_entry& entry : tree.entries) {
    source_status status;
    // The directory's entry has no source file, so its status is asked for by name.
    ASSERT_TRUE(query_source_status(entry.source_file.empty() ? from_native("tree") : entry.source_file,
                                    false, status));
    EXPECT_EQ(entry.mtime, entry.is_dir ? FIXED_MTIME - 10 : FIXED_MTIME) << entry.path;
    // A directory's access time moves as it is listed; only files keep theirs.
    EXPECT_EQ(entry.atime, entry.is_dir ? std::nullopt : std::optional<std::int32_t>(FIXED_ATIME))
        << entry.path;
    // The creation time is recorded where the file system keeps one.
    EXPECT_EQ(entry.ctime.has_value(), status.creation.has_value()) << entry.path;
    if (status.creation) {
      EXPECT_EQ(*entry.ctime, *status.creation) << entry.path;
    }
  }
  EXPECT_EQ(tree.entries[1].attributes, std::optional<std::uint32_t>(ATTRIBUTE_READ_ONLY));
  // A writable file records no attributes at all, which is different from recording a value of 0.
  EXPECT_EQ(tree.entries[2].attributes, std::nullopt);
  EXPECT_EQ(tree.entries[0].attributes, std::nullopt);
}

TEST_F(SourceTreeTest, RecordsPermissionBits) {
  file("tree/script");
  // The set-user-ID bit on top of 0755, which has to be gone from the recorded value.
  fs::permissions("tree/script", static_cast<fs::perms>(04755));
  file("tree/private");
  fs::permissions("tree/private", static_cast<fs::perms>(0640));
  fs::permissions("tree", static_cast<fs::perms>(0700));
  const source_tree tree = collect({"tree"});
  ASSERT_EQ(described(tree), (std::vector<std::string>{"d tree", "f tree\\private", "f tree\\script"}));
  EXPECT_EQ(tree.entries[0].permissions, std::optional<std::uint16_t>(0700));
  EXPECT_EQ(tree.entries[1].permissions, std::optional<std::uint16_t>(0640));
  // Set-id and sticky bits are never recorded.
  EXPECT_EQ(tree.entries[2].permissions, std::optional<std::uint16_t>(0755));
}

// Times later than the latest are taken back to it before anything else
// looks at them: a file from 2040 then fits the archive.
TEST_F(SourceTreeTest, NoTimeIsLaterThanTheLatest) {
  file("tree/old");
  ASSERT_TRUE(testing::set_file_times("tree/old", FIXED_MTIME - 5, FIXED_MTIME - 10));
  file("tree/from-2040");
  // 2208988800 is the start of 2040, beyond the 32-bit limit of 2147483647. Without a latest time,
  // such a modification time would leave the file out with a warning.
  ASSERT_TRUE(testing::set_file_times("tree/from-2040", 2208988800, 2208988800));
  testing::set_file_times("tree", FIXED_ATIME, FIXED_MTIME);
  // One second before the directory's own time, so the directory is taken back as well. The file
  // "old" lies 5 and 10 seconds before FIXED_MTIME and keeps both its times.
  options_.latest_time = FIXED_MTIME - 1;
  const source_tree tree = collect({"tree"});
  ASSERT_EQ(described(tree), (std::vector<std::string>{"d tree", "f tree\\from-2040", "f tree\\old"}));
  EXPECT_TRUE(tree.warnings.empty());
  EXPECT_EQ(tree.entries[0].mtime, FIXED_MTIME - 1);
  EXPECT_EQ(tree.entries[1].mtime, FIXED_MTIME - 1);
  EXPECT_EQ(tree.entries[1].atime, std::optional<std::int32_t>(FIXED_MTIME - 1));
  EXPECT_EQ(tree.entries[2].mtime, FIXED_MTIME - 10);
  EXPECT_EQ(tree.entries[2].atime, std::optional<std::int32_t>(FIXED_MTIME - 5));
  for (const writer_entry& entry : tree.entries) {
    // The files were created just now, well after the latest time, so a recorded creation time
    // must have been taken back too. Where the file system keeps none, there is nothing to
    // compare.
    if (entry.ctime) {
      EXPECT_LE(*entry.ctime, FIXED_MTIME - 1) << entry.path;
    }
  }
}

TEST_F(SourceTreeTest, AccessAndCreationTimesCanBeLeftOut) {
  file("tree/f");
  options_.access_times = false;
  options_.creation_times = false;
  const source_tree tree = collect({"tree"});
  ASSERT_EQ(tree.entries.size(), 2u);
  for (const writer_entry& entry : tree.entries) {
    EXPECT_EQ(entry.atime, std::nullopt) << entry.path;
    EXPECT_EQ(entry.ctime, std::nullopt) << entry.path;
  }
  // The modification time has no such switch here and is still recorded.
  EXPECT_EQ(tree.entries[1].mtime, FIXED_MTIME);
}

TEST_F(SourceTreeTest, LeavesOutWhatAnArchiveCannotHoldWithAWarning) {
  file("tree/kept");
  file("tree/target");
  // Leads back up to the directory that holds the tree. As links are not followed by default, it
  // is recorded and not walked.
  fs::create_directory_symlink("..", "tree/up");
  fs::create_symlink("target", "tree/link");
  ASSERT_TRUE(testing::make_fifo("tree/pipe"));
  ASSERT_TRUE(testing::make_socket_file("tree/socket"));
  file("tree/colon:name");
  file("tree/back\\slash");
  file("tree/tab\tname");
  file("tree/sub dir/inside");
  // The directory's name is refused, so the file in it goes too. It gets no warning of its own:
  // the one for the directory covers everything below.
  file("tree/sub dir/new\nline/lost");
  const source_tree tree = collect({"tree", "/dev/null"});
  EXPECT_EQ(described(tree),
            (std::vector<std::string>{"d tree", "f tree\\kept", "l tree\\link -> target",
                                      "d tree\\sub dir", "f tree\\sub dir\\inside", "f tree\\target",
                                      "l tree\\up -> .."}));
  const std::string refused =
      "skipped: the self-extractor refuses such a name (a control character, ':' or a reserved name)";
  // Warnings come in the order of the walk, and those of a later PATH follow those of an earlier
  // one. They name the source with '/', as on disk, while entries use the backslash of the
  // archive.
  EXPECT_EQ(
      described(tree.warnings),
      (std::vector<std::string>{
          "tree/back\\slash: skipped: the name holds a backslash, which an archive takes for a directory separator",
          "tree/colon:name: " + refused,
          "tree/pipe: skipped: a named pipe",
          "tree/socket: skipped: a socket",
          "tree/sub dir/new\nline: skipped with everything in it: the self-extractor refuses such a name (a control character, ':' or a reserved name)",
          "tree/tab\tname: " + refused,
          "/dev/null: skipped: a device",
      }));
  EXPECT_TRUE(tree.errors.empty());
}

// A link is recorded as itself, wherever it leads (nowhere included), with
// its own times and none of the bits of what it points to.
TEST_F(SourceTreeTest, RecordsLinksWithTheirTargets) {
  file("tree/lib/libfoo.so.1");
  fs::create_symlink("libfoo.so.1", "tree/lib/libfoo.so");
  fs::create_symlink("../nowhere", "tree/dangling");
  fs::create_directory_symlink("lib", "tree/lib-link");
  // A link named as a PATH is recorded like one found in a tree; what it points to is not read.
  fs::create_symlink("/etc/passwd", "top-link");
  // Nothing exists at the target, so these times can only be the link's own.
  ASSERT_TRUE(testing::set_file_times("tree/dangling", FIXED_ATIME, FIXED_MTIME - 3));
  const source_tree tree = collect({"tree", "top-link"});
  EXPECT_EQ(described(tree),
            (std::vector<std::string>{"d tree", "l tree\\dangling -> ../nowhere", "d tree\\lib",
                                      "l tree\\lib\\libfoo.so -> libfoo.so.1", "f tree\\lib\\libfoo.so.1",
                                      "l tree\\lib-link -> lib", "l top-link -> /etc/passwd"}));
  EXPECT_TRUE(tree.warnings.empty());
  const writer_entry& dangling = tree.entries[1];
  EXPECT_EQ(dangling.mtime, FIXED_MTIME - 3);
  EXPECT_EQ(dangling.atime, std::optional<std::int32_t>(FIXED_ATIME));
  EXPECT_EQ(dangling.permissions, std::nullopt);
  EXPECT_EQ(dangling.attributes, std::nullopt);
  // sizes runs parallel to entries. A link counts the bytes of its target, here the 10 of
  // "../nowhere".
  EXPECT_EQ(tree.sizes[1], std::string("../nowhere").size());
}

TEST_F(SourceTreeTest, FollowsLinksWhenAskedButNotInACircle) {
  file("tree/data/file", "linked data");
  fs::create_symlink("data/file", "tree/file-link");
  // Leads to a sibling, which is no circle: the directory is walked a second time under the link's
  // name.
  fs::create_directory_symlink("data", "tree/dir-link");
  // Leads from tree/data to tree, which holds it. As data is reached both directly and through
  // dir-link, the loop is met and reported twice.
  fs::create_directory_symlink("..", "tree/data/loop");
  // Following it finds nothing, so it is left out here, while without following it would be
  // recorded as a link.
  fs::create_symlink("missing", "tree/dangling");
  options_.follow_links = true;
  const source_tree tree = collect({"tree"});
  EXPECT_EQ(described(tree),
            (std::vector<std::string>{"d tree", "d tree\\data", "f tree\\data\\file", "d tree\\dir-link",
                                      "f tree\\dir-link\\file", "f tree\\file-link"}));
  EXPECT_EQ(described(tree.warnings),
            (std::vector<std::string>{
                "tree/dangling: skipped: cannot be read: No such file or directory",
                "tree/data/loop: skipped with everything in it: a link to a directory that holds it",
                "tree/dir-link/loop: skipped with everything in it: a link to a directory that holds it",
            }));
}

TEST_F(SourceTreeTest, LeavesOutFilesOf4GiBAndTimesBeyond32Bits) {
  file("tree/just-fits");
  // 4294967295 bytes is the largest size that fits 32 bits; the next file is one byte longer and
  // is left out.
  fs::resize_file("tree/just-fits", 0xFFFFFFFFu);
  file("tree/too-big");
  fs::resize_file("tree/too-big", 0x100000000u);
  file("tree/from-2040");
  // The modification time must be recorded, so one out of range costs the whole file. The next
  // file has only its access time out of range and loses just that.
  ASSERT_TRUE(testing::set_file_times("tree/from-2040", FIXED_ATIME, 2208988800));
  file("tree/read-in-2040");
  ASSERT_TRUE(testing::set_file_times("tree/read-in-2040", 2208988800, FIXED_MTIME));
  const source_tree tree = collect({"tree"});
  EXPECT_EQ(described(tree), (std::vector<std::string>{"d tree", "f tree\\just-fits",
                                                        "f tree\\read-in-2040"}));
  ASSERT_EQ(tree.entries.size(), 3u);
  EXPECT_EQ(tree.entries[2].atime, std::nullopt);
  const std::string outside =
      "skipped: its modification time lies outside the years 1901 to 2038 that an archive holds";
  EXPECT_EQ(described(tree.warnings),
            (std::vector<std::string>{
                "tree/from-2040: " + outside,
                "tree/read-in-2040: access time not recorded: outside the years 1901 to 2038",
                "tree/too-big: skipped: 4 GiB or more, beyond what an archive entry holds",
            }));
}

TEST_F(SourceTreeTest, LeavesOutNamesTheCodesetCannotHold) {
  file("tree/日本語.txt");
  file("tree/café/menu");
  // Shift JIS can write the Japanese name but has no "é". The directory is left out with the file
  // below it, although "menu" itself would fit.
  options_.codeset = CODESET_NATIVE;
  const source_tree tree = collect({"tree"});
  EXPECT_EQ(described(tree), (std::vector<std::string>{"d tree", "f tree\\日本語.txt"}));
  EXPECT_EQ(described(tree.warnings),
            (std::vector<std::string>{"tree/café: skipped with everything in it: the name cannot be "
                                      "stored in code set sjis"}));
  // The same tree again in UTF-8, which holds both names.
  options_.codeset = CODESET_UTF8;
  EXPECT_EQ(described(collect({"tree"})),
            (std::vector<std::string>{"d tree", "d tree\\café", "f tree\\café\\menu",
                                      "f tree\\日本語.txt"}));
}

TEST_F(SourceTreeTest, LeavesOutRepeatedNames) {
  file("tree/kept");
  file("elsewhere/tree/other");
  // Both PATHs would be recorded as "tree". The second is dropped whole and not merged into the
  // first, so "other" is missing although its own name is not repeated.
  const source_tree tree = collect({"tree", "elsewhere/tree"});
  EXPECT_EQ(described(tree), (std::vector<std::string>{"d tree", "f tree\\kept"}));
  EXPECT_EQ(described(tree.warnings),
            (std::vector<std::string>{
                "elsewhere/tree: skipped with everything in it: the same name as an earlier PATH"}));
}

// Every input left out is counted by its reason; a time left unrecorded
// leaves nothing out.
TEST_F(SourceTreeTest, CountsWhatWasLeftOutByReason) {
  file("tree/kept");
  // The links are recorded as links and so must not turn up in the count.
  fs::create_symlink("kept", "tree/link-1");
  fs::create_symlink("kept", "tree/link-2");
  ASSERT_TRUE(testing::make_fifo("tree/pipe"));
  file("tree/colon:name");
  file("tree/read-in-2040");
  ASSERT_TRUE(testing::set_file_times("tree/read-in-2040", 2208988800, FIXED_MTIME));
  file("other/tree");
  const source_tree tree = collect({"tree", "other/tree"});
  // Four warnings but three inputs: the one about the access time of read-in-2040 leaves nothing
  // out.
  EXPECT_EQ(left_out_summary(tree.warnings),
            "3 inputs left out: 1 named pipe, 1 name the self-extractor refuses, "
            "1 PATH with an earlier one's name");
  EXPECT_EQ(left_out_summary(collect({"tree/kept"}).warnings), "");
  EXPECT_EQ(left_out_summary(collect({"tree/pipe"}).warnings), "1 input left out: 1 named pipe");
}

// What the writer leaves out, its source no longer the file the walk saw,
// is worded as the walk words what it leaves out, and counted with it.
TEST_F(SourceTreeTest, WordsWhatTheWriterLeftOut) {
  // The files are changed after the walk and before build_archive, so the entries describe files
  // that are no longer there as they were seen.
  for (const char* name : {"gone", "grown", "kept", "pipe", "replaced"}) file(std::string("tree/") + name);
  const source_tree tree = collect({"tree"});
  fs::remove("tree/gone");
  fs::resize_file("tree/grown", std::uint64_t{1} << 32);
  fs::remove("tree/pipe");
  ASSERT_TRUE(testing::make_fifo("tree/pipe"));
  // Made under another name and moved into place, so that the path leads to a different file.
  // Writing to the old one would have left it the same file.
  file("replacement");
  fs::rename("replacement", "tree/replaced");
  const written_archive written = build_archive(tree.entries);
  // The directory and "kept" are what remains of six entries.
  EXPECT_EQ(written.entries.size(), 2u);
  // Takes the tree as well as what the writer left out, so that the notices can name the sources
  // as the walk does.
  const std::vector<source_notice> notices = left_out_notices(tree, written.left_out);
  EXPECT_EQ(described(notices),
            (std::vector<std::string>{
                "tree/gone: skipped: cannot be read: No such file or directory",
                "tree/grown: skipped: 4 GiB or more, beyond what an archive entry holds",
                "tree/pipe: skipped: replaced by a named pipe while it was archived",
                "tree/replaced: skipped: replaced by another file while it was archived",
            }));
  // The pipe and the other file have different texts but share one reason, hence 2 replaced.
  EXPECT_EQ(left_out_summary(notices),
            "4 inputs left out: 1 unreadable, 1 of 4 GiB or more, 2 replaced while archived");
}

// A link followed into the directory the archive is written to would make
// vorn read the archive while it writes it.
TEST_F(SourceTreeTest, AFollowedLinkToTheOutputsDirectoryIsAnError) {
  file("out/old.sfx");
  file("tree/a");
  fs::create_directory_symlink("../out", "tree/to-out");
  options_.follow_links = true;
  // canonical needs a path that exists; writing out/old.sfx above has created it.
  options_.output_directory = fs::canonical("out");
  const source_tree tree = collect({"tree"});
  EXPECT_EQ(described(tree.errors),
            (std::vector<std::string>{"tree/to-out: leads to the directory of the output, which "
                                      "would be read while written"}));
  // Recorded as a link, it leads nowhere during the walk, and the output's directory is not read.
  options_.follow_links = false;
  EXPECT_TRUE(collect({"tree"}).errors.empty());
}

TEST_F(SourceTreeTest, RefusesForWindowsTheNamesItCannotHold) {
  file("tree/aux.h");
  file("tree/notes.");
  // The directory is reported once, and the file below it adds no error.
  file("tree/why?/x");
  file("tree/a:b");
  // This name and the next are accepted: neither a character outside ASCII nor one that takes two
  // UTF-16 units is forbidden.
  file("tree/price¥");
  file("tree/smile😀");
  file("tree/caf\xE9");
  file("tree/Ärger.txt");
  file("tree/ärger.txt");
  // Directories that differ only in case are no error in themselves. What they hold is compared as
  // if it lay in one directory, so the two a.txt clash and b.txt does not.
  file("tree/Sub/a.txt");
  file("tree/sub/a.txt");
  file("tree/sub/b.txt");
  file("tree/fine.txt");
  options_.windows = windows_names::refused;
  const source_tree tree = collect({"tree"});
  // Names that are bad by themselves come first, in the order of the walk, and clashes in case
  // follow. In a clash the later name is the one reported: "Sub" sorts before "sub".
  EXPECT_EQ(described(tree.errors),
            (std::vector<std::string>{
                "tree/a:b: holds a character Windows forbids in names (< > : \" | ? * or a control character)",
                "tree/aux.h: a device name on Windows",
                "tree/caf\xE9: is no valid UTF-8, which a Windows name must be",
                "tree/notes.: ends in a dot or a space, which Windows drops",
                "tree/why?: holds a character Windows forbids in names (< > : \" | ? * or a control character)",
                "tree/sub/a.txt: differs from tree/Sub/a.txt only in case, which Windows takes for one name",
                "tree/ärger.txt: differs from tree/Ärger.txt only in case, which Windows takes for one name",
            }));
  for (const source_notice& error : tree.errors) EXPECT_TRUE(error.reason.has_value()) << error.source;
  EXPECT_TRUE(tree.warnings.empty());
}

TEST_F(SourceTreeTest, LeavesOutForWindowsOnRequest) {
  // Both spellings are device names, so each is left out for that reason and neither is counted as
  // a clash in case.
  file("tree/AUX");
  file("tree/aux/inside");
  // Full-width letters have case as well, so the comparison has to go beyond ASCII and "Ä".
  file("tree/ＡＢＣ.txt");
  file("tree/ａｂｃ.txt");
  file("tree/File");
  file("tree/file/below");
  file("tree/kept");
  options_.windows = windows_names::left_out;
  const source_tree tree = collect({"tree"});
  // Of names that clash, the first in byte order stays. The file "File" thus wins over the
  // directory "file", and "below" goes with the directory.
  EXPECT_EQ(described(tree), (std::vector<std::string>{"d tree", "f tree\\File", "f tree\\kept",
                                                        "f tree\\ＡＢＣ.txt"}));
  EXPECT_TRUE(tree.errors.empty());
  EXPECT_EQ(left_out_summary(tree.warnings),
            "4 inputs left out: 2 names Windows cannot hold, 2 names that differ from others only in case");
  EXPECT_EQ(described(tree.warnings).at(2),
            "tree/file: skipped with everything in it: differs from tree/File only in case, which "
            "Windows takes for one name");
}

// Where each PATH leads decides, not how it is spelled.
TEST_F(SourceTreeTest, FindsTheOutputAmongThePaths) {
  file("tree/a.txt");
  file("other/b.txt");
  fs::create_directory_symlink("tree", "tree-link");
  // Turns the result into a short text. It takes the directory last so that most calls can omit
  // it, whereas find_output_among_paths takes it before the flag.
  const auto found = [](const std::string& output, const std::vector<std::string>& paths,
                        bool follow, const std::string& directory = "") -> std::string {
    const auto overlap = find_output_among_paths(output, paths, directory, follow);
    if (!overlap) return "none";
    return overlap->path + (overlap->is_output ? " is it" : " holds it");
  };
  EXPECT_EQ(found("tree/a.txt", {"other", "tree/a.txt"}, false), "tree/a.txt is it");
  // new.vorn does not exist yet, so the place has to be worked out without the file.
  EXPECT_EQ(found("./tree/../tree/new.vorn", {"tree/"}, false), "tree/ holds it");
  // A link on the way to the output is resolved even when links among the PATHs are not followed,
  // since writing goes through it.
  EXPECT_EQ(found("tree-link/new.vorn", {"tree"}, false), "tree holds it");
  EXPECT_EQ(found("tree/new.vorn", {"tree-link"}, false), "none");  // a link left out
  EXPECT_EQ(found("tree/new.vorn", {"tree-link"}, true), "tree-link holds it");
  // Sharing the first letters is not enough; the directory has to match as a whole component.
  EXPECT_EQ(found("treehouse.vorn", {"tree"}, false), "none");
  // "/" holds everything but gives no overlap. collect_sources reports it as an error and records
  // nothing from it.
  EXPECT_EQ(found("other.vorn", {"other", "/"}, false), "none");
  // PATHs below -C's directory; "." there is that directory, links and all.
  EXPECT_EQ(found("tree/a.txt", {"a.txt"}, false, "tree"), "tree/a.txt is it");
  // The output is taken from the working directory, not from the directory given for the PATHs, so
  // these are two different files.
  EXPECT_EQ(found("a.txt", {"a.txt"}, false, "tree"), "none");
  EXPECT_EQ(found("tree/new.vorn", {"."}, false, "tree-link"), "tree-link holds it");
  EXPECT_EQ(found("other/new.vorn", {"./"}, false, "tree"), "none");
  EXPECT_EQ(found("new.vorn", {"."}, false), ". holds it");
}

TEST_F(SourceTreeTest, PathsBelowTheDirectoryGivenAndItsContentsAtTheTop) {
  file("base/top.txt");
  file("base/sub/in.txt");
  file("base/sub/deeper/f");
  file("elsewhere/e");
  options_.directory = "base";
  options_.prefix = "app\\1.0";
  // "." adds the contents of base without an entry for base itself. The second PATH is recorded by
  // its last name, "deeper", below the prefix, and the absolute one is not joined to base.
  const source_tree tree = collect({".", "sub/deeper", fs::absolute("elsewhere").string()});
  EXPECT_EQ(described(tree),
            (std::vector<std::string>{"d app\\1.0\\sub", "d app\\1.0\\sub\\deeper",
                                      "f app\\1.0\\sub\\deeper\\f", "f app\\1.0\\sub\\in.txt",
                                      "f app\\1.0\\top.txt", "d app\\1.0\\deeper",
                                      "f app\\1.0\\deeper\\f", "d app\\1.0\\elsewhere",
                                      "f app\\1.0\\elsewhere\\e"}));
  EXPECT_EQ(tree.entries[4].source_file, from_native("base/top.txt"));
  // Directories count 0 and each file the 4 bytes of "data", in the order of the entries.
  EXPECT_EQ(tree.sizes, (std::vector<std::uint64_t>{0, 0, 4, 4, 4, 0, 4, 0, 4}));
  EXPECT_TRUE(tree.warnings.empty());
  EXPECT_TRUE(tree.errors.empty());
}

TEST_F(SourceTreeTest, ContentsShareTheTopWithThePaths) {
  file("a");
  file("sub/a");
  // "." brings in "a" at the top, and the PATH sub/a would be recorded under that same name. The
  // earlier one stays, while sub\a has a name of its own and is kept.
  const source_tree tree = collect({".", "sub/a", "missing/."});
  EXPECT_EQ(described(tree), (std::vector<std::string>{"f a", "d sub", "f sub\\a"}));
  EXPECT_EQ(described(tree.warnings),
            (std::vector<std::string>{"sub/a: skipped: the same name as an earlier PATH"}));
  EXPECT_EQ(described(tree.errors), (std::vector<std::string>{"missing/.: No such file or directory"}));
}

TEST_F(SourceTreeTest, ContentsOfWhatIsNoDirectoryAreAnError) {
  file("plain");
  // "." then stands for a plain file. The error names it as "plain", not as ".".
  options_.directory = "plain";
  EXPECT_EQ(described(collect({"."}).errors), (std::vector<std::string>{"plain: Not a directory"}));
}

// Names left out by pattern are left out silently, with everything below
// them, before anything about them is looked at.
TEST_F(SourceTreeTest, LeavesOutWhatTheExclusionsName) {
  file("tree/keep.txt");
  file("tree/drop.o");
  file("tree/sub/drop.o");
  file("tree/sub/build/anything");
  file("tree/build");  // a file: "build/" names directories only
  file("tree/.git/HEAD");
  // Without the exclusions, the pipes would each bring a warning, so an empty list of warnings
  // shows that they were dropped before their kind was looked at.
  ASSERT_TRUE(testing::make_fifo("tree/pipe.o"));
  ASSERT_TRUE(testing::make_fifo("tree/.git/pipe"));
  const entry_selection exclusions({}, {"*.o", ".git", "build/", "tree/sub/build"});
  // The options hold just a pointer, so the selection has to live until collect returns.
  options_.exclusions = &exclusions;
  const source_tree tree = collect({"tree"});
  EXPECT_EQ(described(tree),
            (std::vector<std::string>{"d tree", "f tree\\build", "f tree\\keep.txt", "d tree\\sub"}));
  // The message is built only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(tree.warnings.empty()) << described(tree.warnings).front();
  // An exclusion can name the PATH itself, which then leaves no entry at all.
  const entry_selection everything({}, {"tree"});
  options_.exclusions = &everything;
  EXPECT_TRUE(collect({"tree"}).entries.empty());
}

TEST_F(SourceTreeTest, APathThatCannotBeRecordedIsAnError) {
  file("present");
  // A PATH that fails does not stop the others: "present" is collected between two errors.
  const source_tree tree = collect({"missing", "present", "/"});
  EXPECT_EQ(described(tree), (std::vector<std::string>{"f present"}));
  EXPECT_EQ(described(tree.errors),
            (std::vector<std::string>{"missing: No such file or directory",
                                      "/: has no name of its own to record; name what it holds"}));
}

}  // namespace
}  // namespace vorn
