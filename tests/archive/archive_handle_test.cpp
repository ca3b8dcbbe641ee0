// The archive handle: the flags of arc_open, what it makes of files that
// are missing or empty, a damaged stub, a file opened already, and
// arc_close's check of the tag.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "archive/archive.hpp"
#include "archive/result_code.hpp"
#include "archive/writing/sfx_assembly.hpp"
#include "archive/writing/writer.hpp"
#include "tests/support/image_edit.hpp"
#include "tests/support/opened_image.hpp"
#include "tests/support/temp_dir.hpp"

namespace vorn {
namespace {

constexpr std::uint32_t SFX_FLAGS = 0x105;  // what the self-extractor passes

class ArchiveHandle : public ::testing::Test {
 protected:
  // Runs before the members are destroyed, so the handle is closed while the temporary directory
  // still exists. A test that closes handle_ itself must also null it, or it would be closed
  // twice.
  ~ArchiveHandle() override {
    if (handle_ != nullptr) {
      EXPECT_EQ(arc_close(handle_), OK);
    }
  }

  testing::temp_dir dir_;
  archive_handle* handle_ = nullptr;  // opened by a test itself
  testing::opened_image image_;
};

TEST_F(ArchiveHandle, FlagsOutsideTheDefinedBitsAreRefusedBeforeAnyOpen) {
  // 0x10A holds the undefined 0x008 beside 0x100 and 0x002, the bit that makes the next test's
  // open create a missing file. No file may appear, so the flags must be checked before the open.
  for (std::uint32_t flags : {0x008u, 0x200u, 0x10Au}) {
    // A non-null start value shows that the refusal itself sets the handle to null.
    archive_handle* handle = reinterpret_cast<archive_handle*>(1);
    EXPECT_EQ(arc_open(&handle, dir_.internal("created"), flags), ERR_INVALID_PARAM);
    EXPECT_EQ(handle, nullptr);
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "created"));
  }
}

TEST_F(ArchiveHandle, MissingPathIsNotFoundUnlessCreated) {
  EXPECT_EQ(arc_open(&handle_, dir_.internal("missing"), 0x001), ERR_NOT_FOUND);
  EXPECT_EQ(handle_, nullptr);
  ASSERT_EQ(arc_open(&handle_, dir_.internal("missing"), 0x003), OK);
  EXPECT_TRUE(handle_->entries.empty());
  // Creating leaves a file of zero bytes: the open writes no archive header.
  EXPECT_EQ(std::filesystem::file_size(dir_.path() / "missing"), 0u);
}

TEST_F(ArchiveHandle, EmptyFileHasAnEmptyCatalogue) {
  ASSERT_EQ(image_.open("", SFX_FLAGS), OK);
  EXPECT_TRUE(image_.entries().empty());
}

TEST_F(ArchiveHandle, ChangedStubStillGivesTheWholeCatalogue) {
  auto image = build_sfx(std::string(5000, 'S'), {file_entry("A", "1"), file_entry("B", "2")});
  // Byte 1234 lies within the 5000-byte stub, so the archive behind it stays whole. Unlike the
  // other errors tested here, ERR_BAD_STUB comes with a usable handle.
  testing::increment_byte(image.bytes, 1234);
  ASSERT_EQ(image_.open(image.bytes, SFX_FLAGS), ERR_BAD_STUB);
  ASSERT_NE(image_.handle(), nullptr);
  EXPECT_EQ(image_.entries().size(), 2u);
}

// An archive already open is taken by the handle; a file that holds none
// is given back, still open.
TEST_F(ArchiveHandle, OpensAFileAlreadyOpenAndGivesBackOneItRefuses) {
  testing::write_file(dir_.path() / "archive", build_archive({file_entry("A", "1")}).bytes);
  testing::write_file(dir_.path() / "text", "no archive in here");
  file_handle file;
  ASSERT_TRUE(file.open(dir_.internal("text"), OPEN_BINARY | OPEN_READ_ONLY, SHARE_DENY_WRITE,
                        PERMISSION_READ));
  EXPECT_EQ(arc_open_file(&handle_, file, "text"), ERR_CORRUPT);
  EXPECT_EQ(handle_, nullptr);
  EXPECT_TRUE(file.is_open());

  ASSERT_TRUE(file.open(dir_.internal("archive"), OPEN_BINARY | OPEN_READ_ONLY, SHARE_DENY_WRITE,
                        PERMISSION_READ));
  ASSERT_EQ(arc_open_file(&handle_, file, "archive", catalogue_use::testing_in_order), OK);
  // The archive handle has taken the open file over, which is why arc_test below can read the data
  // although the caller's file_handle is now empty.
  EXPECT_FALSE(file.is_open());
  EXPECT_EQ(handle_->path, "archive");
  ASSERT_EQ(handle_->entries.size(), 1u);
  EXPECT_EQ(arc_test(handle_, handle_->entries[0], nullptr, nullptr), OK);
}

TEST_F(ArchiveHandle, ClosingChecksTheTag) {
  EXPECT_EQ(arc_close(nullptr), ERR_INVALID_HANDLE);
  ASSERT_EQ(image_.open("", SFX_FLAGS), OK);
  image_.handle()->tag[0] = 'X';
  EXPECT_EQ(arc_close(image_.handle()), ERR_INVALID_HANDLE);
  // The refused close must leave the handle alive, as it is written to here. With its first byte
  // back the tag is valid again, and the handle can still be closed.
  image_.handle()->tag[0] = 'H';
}

}  // namespace
}  // namespace vorn
