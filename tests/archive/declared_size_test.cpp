// Entries whose headers declare another size than their data decode to:
// fewer bytes than the data, more, or more than the data could ever decode
// to. Each is damaged, whatever its CRC-32 says: the test gives ERR_CRC and
// names the size as the cause, extraction gives ERR_CRC and leaves nothing
// of the entry (a file at its name keeps its bytes), on one thread as on
// many. The entry after it is not disturbed.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "archive/archive.hpp"
#include "archive/result_code.hpp"
#include "archive/writing/header_encoding.hpp"
#include "archive/writing/writer.hpp"
#include "concurrency/worker_pool.hpp"
#include "tests/support/image_edit.hpp"
#include "tests/support/legacy_builder.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/tree_snapshot.hpp"

namespace vorn {
namespace {

namespace fs = std::filesystem;

struct size_case {
  const char* name;
  method_policy method;
  std::size_t data_size;
  std::uint32_t declared;
};

void PrintTo(const size_case& c, std::ostream* out) { *out << c.name; }

std::string text_of(std::size_t size) {
  std::string text;
  for (std::size_t i = 0; text.size() < size; ++i) text += "line " + std::to_string(i) + "\n";
  text.resize(size);
  return text;
}

class DeclaredSize : public ::testing::TestWithParam<size_case> {
 protected:
  ~DeclaredSize() override { set_decode_threads(0); }
};

TEST_P(DeclaredSize, DataOfAnotherSizeAreDamaged) {
  const size_case& c = GetParam();
  archive_image image = build_archive({file_entry("lying", text_of(c.data_size)).with_method(c.method),
                                       file_entry("after", "the entry after it")});
  testing::set_be32(image.bytes, testing::field_at(image.entries[0], ENTRY_ORIGINAL_SIZE_OFFSET),
                    c.declared);
  const testing::temp_dir dir;
  testing::write_file(dir.path() / "archive", image.bytes);
  for (const unsigned threads : {1u, 8u}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    set_decode_threads(threads);
    const fs::path out = dir.path() / ("out" + std::to_string(threads));
    fs::create_directory(out);
    testing::write_file(out / "lying", "the user's old bytes");
    archive_handle* handle = nullptr;
    ASSERT_EQ(arc_open(&handle, dir.internal("archive"), 0x105, catalogue_use::extracting_in_order),
              OK);
    const entry_record& lying = handle->entries[0];
    const entry_test tested = test_entry(*handle, lying, nullptr, nullptr);
    EXPECT_EQ(tested.result, ERR_CRC);
    EXPECT_TRUE(tested.wrong_size);
    EXPECT_EQ(arc_test(handle, lying, nullptr, nullptr), ERR_CRC);
    const std::string folder = "out" + std::to_string(threads) + "\\";
    EXPECT_EQ(arc_extract(handle, lying, dir.internal(folder + "lying"), nullptr, nullptr), ERR_CRC);
    EXPECT_EQ(arc_extract(handle, handle->entries[1], dir.internal(folder + "after"), nullptr, nullptr),
              OK);
    arc_close(handle);
    EXPECT_EQ(testing::tree_snapshot(out),
              (std::map<std::string, std::string>{{"after", "the entry after it"},
                                                  {"lying", "the user's old bytes"}}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lies, DeclaredSize,
    ::testing::Values(
        size_case{"StoredFewer", method_policy::stored, 45000, 100},
        size_case{"VorFewer", method_policy::vor, 45000, 100},
        size_case{"StoredFewerWithinOneBlock", method_policy::stored, 100, 5},
        size_case{"VorFewerWithinOneBlock", method_policy::vor, 100, 5},
        size_case{"StoredOneByteMore", method_policy::stored, 45000, 45001},
        size_case{"VorOneByteMore", method_policy::vor, 45000, 45001},
        // More than the data can decode to: refused before any room is sought.
        size_case{"Stored4GiB", method_policy::stored, 3, 4294967295u},
        size_case{"Vor4GiB", method_policy::vor, 3, 4294967295u},
        // One stored block of 3 bytes decodes to 32,768 bytes at most.
        size_case{"VorFewerWithinTheBound", method_policy::vor, 3, 32768},
        size_case{"VorMoreThanItsBlockHolds", method_policy::vor, 3, 32769}));

// The legacy layout's sizes are checked as the current one's; a directory
// entry's data are tested like any other's, while extracting it makes the
// directory alone.
TEST(DeclaredSizeLegacy, SizesAreCheckedAsInTheCurrentLayout) {
  testing::legacy_entry fewer = testing::legacy_file("fewer", text_of(45000));
  fewer.original_size = 100;
  testing::legacy_entry more = testing::legacy_file("more", "abc");
  more.original_size = 4;
  testing::legacy_entry directory = testing::legacy_directory("d");
  directory.original_size = 5;
  const testing::temp_dir dir;
  testing::write_file(dir.path() / "archive",
                      testing::legacy_archive({fewer, more, directory,
                                               testing::legacy_file("true", "true")}));
  archive_handle* handle = nullptr;
  ASSERT_EQ(arc_open(&handle, dir.internal("archive"), 0x105), OK);
  ASSERT_EQ(handle->entries.size(), 4u);
  std::vector<int> tested;
  std::vector<int> extracted;
  for (const entry_record& entry : handle->entries) {
    tested.push_back(arc_test(handle, entry, nullptr, nullptr));
    extracted.push_back(arc_extract(handle, entry, dir.internal("out-" + entry.name), nullptr, nullptr));
  }
  arc_close(handle);
  EXPECT_EQ(tested, (std::vector<int>{ERR_CRC, ERR_CRC, ERR_CRC, OK}));
  EXPECT_EQ(extracted, (std::vector<int>{ERR_CRC, ERR_CRC, OK, OK}));
  EXPECT_FALSE(fs::exists(dir.path() / "out-fewer"));
  EXPECT_FALSE(fs::exists(dir.path() / "out-more"));
  EXPECT_TRUE(fs::is_directory(dir.path() / "out-d"));
}

// The data that decode to the most bytes for their size are never taken
// for a lie.
TEST(DeclaredSizeBound, HoldsForTheMostCompressibleData) {
  const archive_image image =
      build_archive({file_entry("zeros", std::string(1u << 20, '\0')),
                     file_entry("one-block", std::string(32768, 'a')), file_entry("empty", "")});
  for (const entry_record& entry : image.entries) {
    EXPECT_TRUE(declared_size_possible(entry)) << entry.name << " " << entry.compressed_size;
  }
}

}  // namespace
}  // namespace vorn
