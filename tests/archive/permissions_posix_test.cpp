// Permission bits on extraction: a file gets its recorded bits exactly, a
// read-only attribute then takes the write bits away, and a directory keeps
// its owner's full access so that its contents can be written into it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "archive/archive.hpp"
#include "archive/result_code.hpp"
#include "archive/writing/writer.hpp"
#include "platform/file.hpp"
#include "tests/support/temp_dir.hpp"

namespace vorn {
namespace {

namespace fs = std::filesystem;

// Does not follow a symbolic link at the path. The mask drops the set-id and sticky bits, which a
// directory may take over from its parent.
unsigned bits_of(const fs::path& path) {
  return static_cast<unsigned>(fs::symlink_status(path).permissions()) & 0777;
}

struct permission_case {
  const char* name;
  writer_entry entry;
  unsigned expected;
};

class ExtractedPermissions : public ::testing::TestWithParam<permission_case> {};

// The bits are compared exactly, so the umask must not show in them: under 022 the case of 0777
// would otherwise end as 0755.
TEST_P(ExtractedPermissions, AreTheRecordedBits) {
  const testing::temp_dir dir;
  testing::write_file(dir.path() / "archive", build_archive({GetParam().entry}).bytes);
  archive_handle* handle = nullptr;
  ASSERT_EQ(arc_open(&handle, dir.internal("archive"), ARC_READ_ONLY), OK);
  ASSERT_EQ(arc_extract(handle, handle->entries[0], dir.internal("out"), nullptr, nullptr), OK);
  EXPECT_EQ(arc_close(handle), OK);
  EXPECT_EQ(bits_of(dir.path() / "out"), GetParam().expected);
  // Has to come after the comparison, because it changes the very bits that are compared. It gives
  // the owner access again to results such as the file with no bits.
  fs::permissions(dir.path() / "out", fs::perms::owner_all, fs::perm_options::add);
}

// The read-only attribute clears the three write bits: 0664 without 0222 is 0444. A directory
// gains the owner's three: 0555 with 0700 is 0755.
INSTANTIATE_TEST_SUITE_P(
    Entries, ExtractedPermissions,
    ::testing::Values(
        permission_case{"Script", file_entry("f", "#!/bin/sh\n").with_permissions(0755), 0755},
        permission_case{"Private", file_entry("f", "x").with_permissions(0640), 0640},
        permission_case{"NoBitsAtAll", file_entry("f", "x").with_permissions(0), 0},
        permission_case{"Everyone", file_entry("f", "x").with_permissions(0777), 0777},
        permission_case{"ReadOnlyAttributeAfterwards",
                        file_entry("f", "x").with_permissions(0664).with_attributes(ATTRIBUTE_READ_ONLY),
                        0444},
        permission_case{"PrivateDirectory", directory_entry("d").with_permissions(0700), 0700},
        permission_case{"SharedDirectory", directory_entry("d").with_permissions(0755), 0755},
        permission_case{"DirectoryTheOwnerCannotWrite", directory_entry("d").with_permissions(0555),
                        0755}),
    [](const auto& test) { return std::string(test.param.name); });

// A directory that stands at a directory entry's name already, as after an
// earlier extraction, is left as it is: the bits are for one made for it.
TEST(ExtractedPermissions, AreNotGivenToADirectoryAlreadyThere) {
  const testing::temp_dir dir;
  testing::write_file(dir.path() / "archive",
                      build_archive({directory_entry("d").with_permissions(0700)}).bytes);
  fs::create_directory(dir.path() / "out");
  // 0751 is neither the recorded 0700 nor what a new directory usually gets, so taking the entry's
  // bits and making the directory anew would both show.
  fs::permissions(dir.path() / "out", static_cast<fs::perms>(0751));
  archive_handle* handle = nullptr;
  ASSERT_EQ(arc_open(&handle, dir.internal("archive"), ARC_READ_ONLY), OK);
  // A directory that is already there is no error for a directory entry.
  EXPECT_EQ(arc_extract(handle, handle->entries[0], dir.internal("out"), nullptr, nullptr), OK);
  EXPECT_EQ(arc_close(handle), OK);
  EXPECT_EQ(bits_of(dir.path() / "out"), 0751);
}

// The old file's bits must not carry over to the new content. It starts at 0600, without the
// group's bits and the owner's execute bit that 0750 has, so keeping the old mode would fail the
// last check.
TEST(ExtractedPermissions, AReplacedFileTakesTheEntrysBits) {
  const testing::temp_dir dir;
  testing::write_file(dir.path() / "archive",
                      build_archive({file_entry("f", "new").with_permissions(0750)}).bytes);
  testing::write_file(dir.path() / "out", "old");
  fs::permissions(dir.path() / "out", fs::perms::owner_read | fs::perms::owner_write);
  archive_handle* handle = nullptr;
  ASSERT_EQ(arc_open(&handle, dir.internal("archive"), ARC_READ_ONLY), OK);
  ASSERT_EQ(arc_extract(handle, handle->entries[0], dir.internal("out"), nullptr, nullptr), OK);
  EXPECT_EQ(arc_close(handle), OK);
  // Shows that the file was really replaced, so that the bits checked next belong to the entry's
  // content.
  EXPECT_EQ(testing::read_file(dir.path() / "out"), "new");
  EXPECT_EQ(bits_of(dir.path() / "out"), 0750u);
}

}  // namespace
}  // namespace vorn
