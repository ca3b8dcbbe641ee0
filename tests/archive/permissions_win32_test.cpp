// Windows keeps no permission bits: a recorded set that would take the
// owner's access away changes nothing there.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "archive/archive.hpp"
#include "archive/result_code.hpp"
#include "archive/writing/writer.hpp"
#include "tests/support/temp_dir.hpp"

namespace vorn {
namespace {

namespace fs = std::filesystem;

TEST(ExtractedPermissions, AreIgnored) {
  const testing::temp_dir dir;
  // Both entries record no permission bits at all, the strictest case: applied as they stand, they
  // would shut the owner out of the directory and the file.
  testing::write_file(dir.path() / "archive",
                      build_archive({directory_entry("d").with_permissions(0),
                                     file_entry("d\\f", "x").with_permissions(0)})
                          .bytes);
  archive_handle* handle = nullptr;
  ASSERT_EQ(arc_open(&handle, dir.internal("archive"), ARC_READ_ONLY), OK);
  // The directory is extracted first, so a recorded 0 that took effect on it could already make
  // extracting the file inside it fail.
  ASSERT_EQ(arc_extract(handle, handle->entries[0], dir.internal("d"), nullptr, nullptr), OK);
  ASSERT_EQ(arc_extract(handle, handle->entries[1], dir.internal("d\\f"), nullptr, nullptr), OK);
  EXPECT_EQ(arc_close(handle), OK);
  // On Windows the library derives the write bits from the read-only attribute, so this fails if
  // extraction set it.
  EXPECT_NE(fs::status(dir.path() / "d" / "f").permissions() & fs::perms::owner_write, fs::perms::none);
  testing::write_file(dir.path() / "d" / "f", "still writable");
  EXPECT_EQ(testing::read_file(dir.path() / "d" / "f"), "still writable");
}

}  // namespace
}  // namespace vorn
