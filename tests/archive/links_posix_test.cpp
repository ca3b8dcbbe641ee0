// arc_extract over links at the destination's name: the entry replaces the
// link itself and never writes through it, so what the link points at is
// unchanged; a hard link's other name keeps its old bytes; a failed
// extraction leaves the link as it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string>

#include "archive/archive.hpp"
#include "archive/result_code.hpp"
#include "archive/writing/header_encoding.hpp"
#include "archive/writing/writer.hpp"
#include "tests/support/image_edit.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/tree_snapshot.hpp"

namespace vorn {
namespace {

namespace fs = std::filesystem;

const std::string NEW_BYTES = "the entry's bytes";

struct link_case {
  const char* name;
  // Puts something at out/dest; outside/ holds the file "target".
  void (*arrange)(const fs::path& dest);
  bool crc_matches;
  int result;
};

void PrintTo(const link_case& c, std::ostream* out) { *out << c.name; }

void file_link(const fs::path& dest) { fs::create_symlink("../outside/target", dest); }
void dangling_link(const fs::path& dest) { fs::create_symlink("../outside/new", dest); }
void directory_link(const fs::path& dest) { fs::create_directory_symlink("../outside", dest); }
void hard_link(const fs::path& dest) {
  fs::create_hard_link(dest.parent_path().parent_path() / "outside" / "target", dest);
}

class ExtractOverLink : public ::testing::TestWithParam<link_case> {};

TEST_P(ExtractOverLink, ReplacesTheLinkOrLeavesItNeverWritesThrough) {
  const link_case& c = GetParam();
  testing::temp_dir dir;
  fs::create_directory(dir.path() / "outside");
  fs::create_directory(dir.path() / "out");
  testing::write_file(dir.path() / "outside" / "target", "old bytes");
  c.arrange(dir.path() / "out" / "dest");
  const auto outside_before = testing::tree_snapshot(dir.path() / "outside");
  const auto out_before = testing::tree_snapshot(dir.path() / "out");

  archive_image image = build_archive({file_entry("dest", NEW_BYTES)});
  if (!c.crc_matches) {
    const entry_record& entry = image.entries[0];
    testing::set_be32(image.bytes, testing::field_at(entry, ENTRY_CRC_OFFSET), ~entry.crc);
  }
  testing::write_file(dir.path() / "archive", image.bytes);
  archive_handle* handle = nullptr;
  ASSERT_EQ(arc_open(&handle, dir.internal("archive"), 0x105), OK);
  EXPECT_EQ(arc_extract(handle, handle->entries[0], dir.internal("out\\dest"), nullptr, nullptr),
            c.result);
  arc_close(handle);

  EXPECT_EQ(testing::tree_snapshot(dir.path() / "outside"), outside_before);
  if (c.result == OK) {
    EXPECT_EQ(testing::tree_snapshot(dir.path() / "out"),
              (std::map<std::string, std::string>{{"dest", NEW_BYTES}}));
  } else {
    EXPECT_EQ(testing::tree_snapshot(dir.path() / "out"), out_before);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Links, ExtractOverLink,
    ::testing::Values(link_case{"FileLink", file_link, true, OK},
                      link_case{"FileLinkBadCrc", file_link, false, ERR_CRC},
                      // Nothing may appear where a dangling link points.
                      link_case{"DanglingLink", dangling_link, true, OK},
                      link_case{"HardLink", hard_link, true, OK},
                      link_case{"HardLinkBadCrc", hard_link, false, ERR_CRC},
                      // A link to a directory stands for a directory.
                      link_case{"DirectoryLink", directory_link, true, ERR_PERMISSION}));

// A directory entry takes a directory that stands at its name, but never a
// link to one: the run would go on below it, outside the target.
TEST(DirectoryEntryOverLink, FailsAndLeavesTheLink) {
  testing::temp_dir dir;
  fs::create_directory(dir.path() / "outside");
  fs::create_directory(dir.path() / "out");
  directory_link(dir.path() / "out" / "dest");
  testing::write_file(dir.path() / "archive", build_archive({directory_entry("dest")}).bytes);
  archive_handle* handle = nullptr;
  ASSERT_EQ(arc_open(&handle, dir.internal("archive"), 0x105), OK);
  EXPECT_EQ(arc_extract(handle, handle->entries[0], dir.internal("out\\dest"), nullptr, nullptr),
            ERR_CANT_WRITE);
  arc_close(handle);
  EXPECT_TRUE(fs::is_symlink(dir.path() / "out" / "dest"));
}

}  // namespace
}  // namespace vorn
