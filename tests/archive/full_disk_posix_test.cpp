// Extraction onto storage that cannot take the data: a small tmpfs, and a
// file-size limit with SIGXFSZ ignored. An entry whose header says it is
// too big is refused before decoding, with ERR_DISK_FULL; one whose header
// understates its size is damaged, refused at the first write past that
// size, with ERR_CRC, before the storage runs out. Either way an old file at
// the destination keeps its bytes, and no temporary file is left.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "archive/archive.hpp"
#include "archive/result_code.hpp"
#include "archive/writing/header_encoding.hpp"
#include "archive/writing/writer.hpp"
#include "platform/posix/testing/fixtures.hpp"
#include "tests/support/image_edit.hpp"
#include "tests/support/temp_dir.hpp"

namespace vorn {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t ROOM = 256 * 1024;
const std::string OLD_BYTES = "the user's old bytes";

enum class storage { small_volume, file_size_limit };

struct full_case {
  const char* name;
  storage limit;
  method_policy method;
  bool understated;  // the header's original size claims 10 bytes
};

void PrintTo(const full_case& c, std::ostream* out) { *out << c.name; }

std::string data_of(std::size_t size) {
  std::string data;
  for (std::size_t i = 0; data.size() < size; ++i) data += "line " + std::to_string(i) + " of the data\n";
  data.resize(size);
  return data;
}

class FullDisk : public ::testing::TestWithParam<full_case> {};

TEST_P(FullDisk, FailsAndKeepsTheOldFile) {
  const full_case& c = GetParam();
  testing::temp_dir dir;
  archive_image image = build_archive({file_entry("big", data_of(4 * ROOM)).with_method(c.method)});
  if (c.understated) {
    testing::set_be32(image.bytes, testing::field_at(image.entries[0], ENTRY_ORIGINAL_SIZE_OFFSET), 10);
  }
  testing::write_file(dir.path() / "archive", image.bytes);
  const fs::path out = dir.path() / "out";
  fs::create_directory(out);

  std::unique_ptr<testing::small_volume> volume;
  std::unique_ptr<testing::file_size_limit> limit;
  if (c.limit == storage::small_volume) {
    volume = std::make_unique<testing::small_volume>(out.string(), ROOM);
    if (!volume->mounted()) GTEST_SKIP() << volume->failure() << " (the test needs root)";
  }
  testing::write_file(out / "big", OLD_BYTES);
  archive_handle* handle = nullptr;
  ASSERT_EQ(arc_open(&handle, dir.internal("archive"), 0x105), OK);
  if (c.limit == storage::file_size_limit) {
    limit = std::make_unique<testing::file_size_limit>(ROOM);
    ASSERT_TRUE(limit->active());
  }

  EXPECT_EQ(arc_extract(handle, handle->entries[0], dir.internal("out\\big"), nullptr, nullptr),
            c.understated ? ERR_CRC : ERR_DISK_FULL);
  limit.reset();
  arc_close(handle);
  EXPECT_EQ(testing::read_file(out / "big"), OLD_BYTES);
  std::vector<std::string> left;
  for (const auto& item : fs::directory_iterator(out)) left.push_back(item.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"big"});
}

INSTANTIATE_TEST_SUITE_P(
    Storage, FullDisk,
    ::testing::Values(
        full_case{"VolumeStored", storage::small_volume, method_policy::stored, false},
        full_case{"VolumeVor", storage::small_volume, method_policy::vor, false},
        full_case{"VolumeStoredUnderstated", storage::small_volume, method_policy::stored, true},
        full_case{"VolumeVorUnderstated", storage::small_volume, method_policy::vor, true},
        full_case{"LimitStored", storage::file_size_limit, method_policy::stored, false},
        full_case{"LimitVor", storage::file_size_limit, method_policy::vor, false},
        full_case{"LimitStoredUnderstated", storage::file_size_limit, method_policy::stored, true},
        full_case{"LimitVorUnderstated", storage::file_size_limit, method_policy::vor, true}));

// Entries of 1 MiB each that declare 100 bytes, on a volume of 256 KiB,
// and one that declares 4 GiB for 3 bytes: each is damaged, none fills the
// volume or is refused for want of room on it.
TEST(LyingSizes, FillNoVolume) {
  testing::temp_dir dir;
  std::vector<writer_entry> entries;
  for (const method_policy method : {method_policy::vor, method_policy::stored}) {
    for (int i = 0; i < 3; ++i) {
      const std::string name = std::to_string(entries.size()) + ".txt";
      entries.push_back(file_entry(name, data_of(1u << 20)).with_method(method));
    }
  }
  entries.push_back(file_entry("huge", "abc"));
  archive_image image = build_archive(entries);
  for (std::size_t i = 0; i < image.entries.size(); ++i) {
    testing::set_be32(image.bytes, testing::field_at(image.entries[i], ENTRY_ORIGINAL_SIZE_OFFSET),
                      i + 1 < image.entries.size() ? 100 : 0xFFFFFFFFu);
  }
  testing::write_file(dir.path() / "archive", image.bytes);
  const fs::path out = dir.path() / "out";
  fs::create_directory(out);
  const testing::small_volume volume(out.string(), ROOM);
  if (!volume.mounted()) GTEST_SKIP() << volume.failure() << " (the test needs root)";
  const std::uintmax_t room = fs::space(out).available;

  archive_handle* handle = nullptr;
  ASSERT_EQ(arc_open(&handle, dir.internal("archive"), 0x105), OK);
  for (const entry_record& entry : handle->entries) {
    const std::string path = dir.internal("out") + "\\" + entry.name;
    EXPECT_EQ(arc_extract(handle, entry, path, nullptr, nullptr), ERR_CRC)
        << entry.name;
    EXPECT_EQ(fs::space(out).available, room) << entry.name;
  }
  arc_close(handle);
  EXPECT_TRUE(fs::is_empty(out));
}

}  // namespace
}  // namespace vorn
