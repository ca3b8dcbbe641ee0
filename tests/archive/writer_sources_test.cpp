// A source file that is no longer the one the entries were checked with,
// when its turn comes, is left out: the archive holds the other entries,
// exactly as if it had never been given, and says which was left out and
// why; one thread or four, whether the source is read whole or in parts.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/writing/writer.hpp"
#include "platform/source_status.hpp"
#include "tests/support/changed_sources.hpp"
#include "tests/support/temp_dir.hpp"

namespace vorn::testing {
namespace {

namespace fs = std::filesystem;

std::string text_bytes(std::size_t size, char first) {
  std::string text;
  while (text.size() < size) text += std::string(1, first) + " line " + std::to_string(text.size()) + '\n';
  text.resize(size);
  return text;
}

// An entry of the file at `internal`, as a walk of the tree records it.
writer_entry looked_at(const std::string& name, const std::string& internal, bool follow_links) {
  source_status status;
  EXPECT_TRUE(query_source_status(internal, follow_links, status)) << internal;
  writer_entry entry = source_entry(name, internal);
  entry.seen = source_seen{status.identity, status.size, follow_links};
  return entry;
}

TEST_P(WriterMovedSource, LeavesTheSourceOutAndWritesTheRest) {
  const source_change_case& c = GetParam();
  const std::string small = text_bytes(100, 's');
  const std::string large = text_bytes(3000000, 'l');  // read in parts
  for (const bool small_changed : {true, false}) {
    for (const unsigned threads : {1u, 4u}) {
     for (const bool in_groups : {false, true}) {
      SCOPED_TRACE((small_changed ? "small, " : "large, ") + std::to_string(threads) + " threads" +
                   (in_groups ? ", grouped" : ""));
      // The small ones in a group too: its job reads them ahead of their turn.
      writer_options chosen;
      if (in_groups) {
        chosen.compression = METHOD_ZSTD;
        chosen.zstd = zstd_level(9);
        chosen.zstd.level = 3;  // the groups of the highest level, encoded fast
      }
      temp_dir dir;
      write_file(dir.path() / "small", small);
      write_file(dir.path() / "large", large);
      const std::vector<writer_entry> entries{
          file_entry("g", text_bytes(5000, 'g')), looked_at("s", dir.internal("small"), c.follow_links),
          looked_at("l", dir.internal("large"), c.follow_links), file_entry("h", "after")};
      writer_options options = chosen;
      options.threads = threads;
      // The first report comes once every entry is checked and before any data are read.
      options.progress = [&](std::uint64_t done, std::uint64_t) {
        if (done == 0) c.change(dir.path() / (small_changed ? "small" : "large"));
      };
      const written_archive written = write_archive_file(dir.internal("out.vorn"), entries, options);

      const archive_image expected =
          build_archive({entries[0], small_changed ? file_entry("l", large) : file_entry("s", small),
                         entries[3]},
                        chosen);
      EXPECT_EQ(read_file(dir.path() / "out.vorn"), expected.bytes);
      ASSERT_EQ(written.entries.size(), 3u);
      EXPECT_EQ(written.entries[1].header_pos, expected.entries[1].header_pos);
      ASSERT_EQ(written.left_out.size(), 1u);
      EXPECT_EQ(written.left_out[0].entry, small_changed ? 1u : 2u);
      const source_refusal& refusal = written.left_out[0].refusal;
      EXPECT_EQ(refusal.change, c.expected);
      EXPECT_EQ(refusal.kind, c.kind);
      EXPECT_EQ(refusal.error_number, c.error_number);
      for (const auto& item : fs::directory_iterator(dir.path())) {
        const std::string name = item.path().filename().string();
        EXPECT_TRUE(name == "out.vorn" || name == "small" || name == "large" || name == "secret") << name;
      }
     }
    }
  }
}

// One that is still the file seen is read, whatever its size now.
TEST(WriterLookedAtSource, IsReadWhenItIsStillTheFileSeen) {
  temp_dir dir;
  write_file(dir.path() / "f", "before");
  const writer_entry entry = looked_at("f", dir.internal("f"), false);
  write_file(dir.path() / "f", "rewritten in place");
  const archive_image image = build_archive({entry});
  EXPECT_EQ(image.bytes, build_archive({file_entry("f", "rewritten in place")}).bytes);
  EXPECT_TRUE(image.left_out.empty());
}

void replace_by_another_file(const fs::path& path) {
  write_file(path.string() + ".new", "another file");
  fs::rename(path.string() + ".new", path);
}

void replace_by_a_directory(const fs::path& path) {
  fs::remove(path);
  fs::create_directory(path);
}

// Sparse: nothing to read, and nothing is.
void grow_to_4_gib(const fs::path& path) { fs::resize_file(path, std::uint64_t{1} << 32); }

INSTANTIATE_TEST_SUITE_P(
    Portable, WriterMovedSource,
    ::testing::Values(
        source_change_case{"Removed", [](const fs::path& path) { fs::remove(path); },
                           source_change::unreadable, source_kind::regular, ENOENT},
        source_change_case{"ReplacedByAnotherFile", replace_by_another_file, source_change::other_file},
        source_change_case{"ReplacedByADirectory", replace_by_a_directory, source_change::other_kind,
                           source_kind::directory},
        source_change_case{"GrownTo4GiB", grow_to_4_gib, source_change::too_large}),
    change_case_name);

}  // namespace
}  // namespace vorn::testing
