// The extraction step against a tree that has links in it, and against a
// tree that another process changes while an entry waits for its question
// or is being written: nothing is ever written through a link, and what an
// entry replaces keeps its permission bits.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string>

#include "archive/extraction/extraction.hpp"
#include "archive/result_code.hpp"
#include "archive/writing/writer.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/tree_snapshot.hpp"

namespace vorn {
namespace {

namespace fs = std::filesystem;

std::string text_of(std::size_t size) {
  std::string text;
  while (text.size() < size) text += "line " + std::to_string(text.size()) + "\n";
  text.resize(size);
  return text;
}

// A target directory and, beside it, outside/ with one file, which no
// extraction may change.
class Extraction : public ::testing::Test {
 protected:
  Extraction() {
    fs::create_directories(temp_.path() / "target");
    fs::create_directory(temp_.path() / "outside");
    testing::write_file(temp_.path() / "outside" / "file", "outside");
  }
  ~Extraction() override {
    if (handle_ != nullptr) arc_close(handle_);
  }

  void open(const std::string& image) {
    testing::write_file(temp_.path() / "archive", image);
    ASSERT_EQ(arc_open(&handle_, temp_.internal("archive"), 0x105), OK);
  }
  void open(const std::vector<writer_entry>& entries) { open(build_archive(entries).bytes); }

  fs::path target() const { return temp_.path() / "target"; }
  std::map<std::string, std::string> outside() const {
    return testing::tree_snapshot(temp_.path() / "outside");
  }
  static std::map<std::string, std::string> untouched() { return {{"file", "outside"}}; }

  testing::temp_dir temp_;
  archive_handle* handle_ = nullptr;
};

entry_record entry_at(const std::string& dir, const std::string& name) {
  entry_record entry;
  entry.dir = dir;
  entry.name = name;
  return entry;
}

struct way_case {
  const char* dir;
  const char* name;
  destination found;
};

void PrintTo(const way_case& c, std::ostream* out) { *out << c.dir << " | " << c.name; }

class ExtractionWay : public Extraction, public ::testing::WithParamInterface<way_case> {};

// The target holds a real directory with a link inside, links to a
// directory and to a file outside, and a dangling link.
TEST_P(ExtractionWay, RefusesEveryLinkOnTheWay) {
  fs::create_directories(target() / "real");
  fs::create_directory_symlink("../outside", target() / "dir-link");
  fs::create_directory_symlink("../../outside", target() / "real" / "inner-link");
  fs::create_symlink("../outside/file", target() / "file-link");
  fs::create_symlink("../outside/missing", target() / "dangling");
  open({file_entry("x", "x")});
  extraction step(*handle_, temp_.internal("target"));
  EXPECT_EQ(step.prepare(entry_at(GetParam().dir, GetParam().name), true), GetParam().found);
  EXPECT_EQ(outside(), untouched());
}

INSTANTIATE_TEST_SUITE_P(Paths, ExtractionWay,
                         ::testing::Values(way_case{"", "x", destination::free},
                                           way_case{"real", "x", destination::free},
                                           way_case{"real\\\\.", "x", destination::free},
                                           way_case{"missing\\deeper", "x", destination::free},
                                           // A link as the last component counts as what it points
                                           // to; it is replaced, never written through.
                                           way_case{"", "dir-link", destination::directory},
                                           way_case{"", "file-link", destination::file},
                                           way_case{"", "dangling", destination::file},
                                           way_case{"real", "inner-link", destination::directory},
                                           way_case{"dir-link", "x", destination::refused},
                                           way_case{"", "dir-link/x", destination::refused},
                                           way_case{"dir-link\\sub", "x", destination::refused},
                                           way_case{"real\\inner-link", "x", destination::refused},
                                           way_case{"real", "inner-link/x", destination::refused},
                                           way_case{"file-link", "x", destination::refused},
                                           way_case{"dangling", "x", destination::refused},
                                           way_case{"..", "x", destination::refused}));

// The entry's directory is swapped for a link to outside/ while its question
// waits, and again before the next entry of that directory: both land in the
// directory that was checked, wherever it has been moved, never through the link.
TEST_F(Extraction, DirectorySwappedForALinkIsNeverWrittenThrough) {
  fs::create_directory(target() / "d");
  testing::write_file(target() / "d" / "a.txt", "old a");
  open({file_entry("d\\a.txt", "new a"), file_entry("d\\b.txt", "new b")});
  extraction step(*handle_, temp_.internal("target"));

  ASSERT_EQ(step.prepare(handle_->entries[0], true), destination::file);
  fs::rename(target() / "d", target() / "d-moved");
  fs::create_directory_symlink("../outside", target() / "d");
  EXPECT_EQ(step.extract(handle_->entries[0], nullptr, nullptr), OK);

  ASSERT_EQ(step.prepare(handle_->entries[1], true), destination::free);
  EXPECT_EQ(step.extract(handle_->entries[1], nullptr, nullptr), OK);

  EXPECT_EQ(outside(), untouched());
  EXPECT_EQ(testing::tree_snapshot(target()),
            (std::map<std::string, std::string>{{"d", "link to ../outside"},
                                                {"d-moved", "directory"},
                                                {"d-moved/a.txt", "new a"},
                                                {"d-moved/b.txt", "new b"}}));
}

// The same swap while a large entry is being written, from its progress.
TEST_F(Extraction, DirectorySwappedWhileAnEntryIsWrittenIsNeverWrittenThrough) {
  const std::string big = text_of(300000);
  open({file_entry("d\\big.txt", big).with_method(method_policy::vor)});
  extraction step(*handle_, temp_.internal("target"));
  ASSERT_EQ(step.prepare(handle_->entries[0], true), destination::free);

  struct swap {
    fs::path target;
    bool done = false;
  } during{target()};
  const progress_fn swap_once = [](unsigned permille, void* data) {
    auto& s = *static_cast<swap*>(data);
    if (s.done || permille == 0) return;
    fs::rename(s.target / "d", s.target / "d-moved");
    fs::create_directory_symlink("../outside", s.target / "d");
    s.done = true;
  };
  EXPECT_EQ(step.extract(handle_->entries[0], swap_once, &during), OK);
  EXPECT_TRUE(during.done);
  EXPECT_EQ(outside(), untouched());
  EXPECT_EQ(testing::read_file(target() / "d-moved" / "big.txt"), big);
}

unsigned permissions_of(const fs::path& path) {
  return static_cast<unsigned>(fs::symlink_status(path).permissions() & fs::perms::mask);
}

// A replaced file keeps its permission bits, without the set-id ones, and a
// read-only entry still takes the write bits away.
TEST_F(Extraction, ReplacementKeepsThePermissionBits) {
  for (const auto& [name, before] :
       {std::pair{"plain", 0750}, std::pair{"set-id", 06750}, std::pair{"read-only", 0640}}) {
    testing::write_file(target() / name, "old");
    fs::permissions(target() / name, static_cast<fs::perms>(before), fs::perm_options::replace);
  }
  open({file_entry("plain", "new"), file_entry("set-id", "new"),
        file_entry("read-only", "new").with_attributes(ATTRIBUTE_READ_ONLY)});
  extraction step(*handle_, temp_.internal("target"));
  for (const entry_record& entry : handle_->entries) {
    ASSERT_EQ(step.prepare(entry, true), destination::file) << entry.name;
    ASSERT_EQ(step.extract(entry, nullptr, nullptr), OK) << entry.name;
    EXPECT_EQ(testing::read_file(target() / entry.name), "new");
  }
  EXPECT_EQ(permissions_of(target() / "plain"), 0750u);
  EXPECT_EQ(permissions_of(target() / "set-id"), 0750u);
  EXPECT_EQ(permissions_of(target() / "read-only"), 0440u);
}

}  // namespace
}  // namespace vorn
