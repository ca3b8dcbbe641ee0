// Link entries extracted by the self-extractor: made as links, dated
// themselves; asked about as files where something stands at their names;
// and never a way for a later entry to write outside. (Links that would
// lead outside are refused as unsafe paths: extract_command_test.)

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/file.hpp"
#include "platform/posix/testing/special_files.hpp"
#include "platform/text.hpp"
#include "tests/frontend/extract_command_fixture.hpp"

namespace vorn {
namespace {

namespace fs = std::filesystem;
using testing::ExtractCommand;
using testing::read_file;
using testing::write_file;

class ExtractLinks : public ExtractCommand {
 protected:
  ExtractLinks() {
    options.quiet = true;
    fs::create_directory(archive.folder.path() / "outside");
    write_file(archive.folder.path() / "outside" / "secret", "secret");
  }

  std::string link_at(const std::string& relative) const {
    return fs::read_symlink(out() / relative).string();
  }
  std::string outside() const { return read_file(archive.folder.path() / "outside" / "secret"); }
};

TEST_F(ExtractLinks, MakesLinksWithTheirOwnTimes) {
  archive.add_file("lib", "libfoo.so.1", "library", 1000);
  archive.add_link("lib", "libfoo.so", "libfoo.so.1", 2000);
  archive.add_link("bin", "tool", "../lib/libfoo.so", 3000);
  archive.add_link("", "dangling", "nowhere/at/all", 4000);
  archive.add_dir("", "dir-link-target");
  archive.add_link("", "to-dir", "dir-link-target");
  archive.open();
  const testing::console_run result = run();
  EXPECT_TRUE(result.succeeded) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(link_at("lib/libfoo.so"), "libfoo.so.1");
  EXPECT_EQ(link_at("bin/tool"), "../lib/libfoo.so");
  EXPECT_EQ(link_at("dangling"), "nowhere/at/all");
  EXPECT_EQ(link_at("to-dir"), "dir-link-target");
  EXPECT_EQ(read_file(out() / "bin" / "tool"), "library");
  // The times are the link's own; what it points to keeps its own.
  file_status status;
  ASSERT_EQ(stat_path(archive.folder.internal("out\\lib\\libfoo.so.1"), status), 0);
  EXPECT_EQ(status.mtime, 1000);
  EXPECT_EQ(testing::link_mtime((out() / "lib" / "libfoo.so").string()), 2000);
  EXPECT_EQ(testing::link_mtime((out() / "dangling").string()), 4000);
}

TEST_F(ExtractLinks, ProgressLineOfALinkIsAFilesLine) {
  archive.add_link("", "l", "target");
  archive.open();
  options.quiet = false;
  const testing::console_run result = run();
  EXPECT_TRUE(result.succeeded) << result.err;
  EXPECT_EQ(result.out, "\rUnpacking l  0 %\rUnpacking               l  CRC pass\n");
}

// A link made inside the target is no way out for the entries after it.
TEST_F(ExtractLinks, EntryThroughALinkIsRefused) {
  archive.add_dir("", "real");
  archive.add_link("", "sub", "real");
  archive.add_file("sub", "f", "through the link");
  archive.open();
  options.force = true;
  const testing::console_run result = run();
  EXPECT_FALSE(result.succeeded);
  EXPECT_EQ(result.err, to_native("sub\\f") + ": Unsafe path refused.\n");
  EXPECT_EQ(tree(), (std::set<std::string>{"outside/", "outside/secret", "out/", "out/real/",
                                            "out/sub"}));
}

// A later entry at a link's name is asked about as a file is; y replaces
// the link, never what it points to, and n keeps it.
TEST_F(ExtractLinks, LaterEntryAtALinksNameIsAskedAbout) {
  fs::create_directory(out());
  fs::create_symlink("../outside/secret", out() / "l");
  archive.add_file("", "l", "replaced");
  archive.open();
  const testing::console_run kept = run("n\n");
  EXPECT_TRUE(kept.succeeded);
  EXPECT_EQ(kept.out, "\nOverwrite file l ? (y/n/a) ");
  EXPECT_EQ(link_at("l"), "../outside/secret");
  const testing::console_run replaced = run("y\n");
  EXPECT_TRUE(replaced.succeeded) << replaced.err;
  EXPECT_FALSE(fs::is_symlink(out() / "l"));
  EXPECT_EQ(read_file(out() / "l"), "replaced");
  EXPECT_EQ(outside(), "secret");
}

// What stands at a link entry's name is asked about too: a file or a link,
// to a directory as much as to a file, is replaced with y; a directory is
// in the way.
TEST_F(ExtractLinks, LinkEntryReplacesAFileOrALinkButNoDirectory) {
  fs::create_directories(out() / "directory");
  write_file(out() / "file", "old");
  fs::create_directory_symlink("../outside", out() / "dir-link");
  archive.add_link("", "file", "new-target");
  archive.add_link("", "dir-link", "elsewhere");
  archive.add_link("", "directory", "x");
  archive.open();
  options.force = true;
  const testing::console_run result = run("y\ny\n");
  EXPECT_FALSE(result.succeeded);
  EXPECT_EQ(result.out, "\nOverwrite file file ? (y/n/a) \nOverwrite file dir-link ? (y/n/a) ");
  EXPECT_EQ(result.err, archive.folder.path().string() + "/out/directory: Permission denied.\n");
  EXPECT_EQ(link_at("file"), "new-target");
  EXPECT_EQ(link_at("dir-link"), "elsewhere");
  EXPECT_TRUE(fs::is_directory(fs::symlink_status(out() / "directory")));
  EXPECT_EQ(tree(), (std::set<std::string>{"outside/", "outside/secret", "out/", "out/directory/",
                                            "out/dir-link", "out/file"}));
}

}  // namespace
}  // namespace vorn
