// The extraction step on Windows: the directories on an entry's way cannot
// be renamed while the entry is prepared, a destination that another opener
// holds fails at once as the open of it would, before anything is decoded,
// and a replaced file keeps its attributes.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "archive/extraction/extraction.hpp"
#include "archive/result_code.hpp"
#include "archive/writing/writer.hpp"
#include "platform/file.hpp"
#include "platform/native_path.hpp"
#include "platform/win32/testing/attributes.hpp"
#include "tests/support/temp_dir.hpp"

namespace vorn {
namespace {

namespace fs = std::filesystem;

// The value of FILE_ATTRIBUTE_HIDDEN, the one bit that the attributes test sets and then looks
// for.
constexpr std::uint32_t HIDDEN = 0x02;

// A progress callback that appends each report; user_data must point to a std::vector<unsigned>,
// since the cast is unchecked.
void record_progress(unsigned permille, void* user_data) {
  static_cast<std::vector<unsigned>*>(user_data)->push_back(permille);
}

// Holds one archive and the target directory of a test. The destructor's body runs before the
// members are destroyed, so the archive is closed while temp_ still exists.
class WindowsExtraction : public ::testing::Test {
 protected:
  WindowsExtraction() { fs::create_directories(temp_.path() / "target" / "d"); }
  ~WindowsExtraction() override {
    if (handle_ != nullptr) arc_close(handle_);
  }
  void open(const std::vector<writer_entry>& entries) {
    testing::write_file(temp_.path() / "archive", build_archive(entries).bytes);
    ASSERT_EQ(arc_open(&handle_, temp_.internal("archive"), 0x105), OK);
  }
  fs::path target() const { return temp_.path() / "target"; }

  testing::temp_dir temp_;
  archive_handle* handle_ = nullptr;
};

TEST_F(WindowsExtraction, DirectoriesOnTheWayCannotBeRenamedWhileHeld) {
  testing::write_file(target() / "d" / "a.txt", "old");
  open({file_entry("d\\a.txt", "new")});
  extraction step(*handle_, temp_.internal("target"));
  // The step holds the directories from here on, so the renames have to come between prepare() and
  // extract() to meet those holds.
  ASSERT_EQ(step.prepare(handle_->entries[0], true), destination::file);
  std::error_code error;
  fs::rename(target() / "d", target() / "d-moved", error);
  EXPECT_TRUE(error) << "the directory was renamed while held";
  // fs::rename clears error when it succeeds, so the check below cannot pass on what the first
  // rename left there.
  fs::rename(target(), temp_.path() / "target-moved", error);
  EXPECT_TRUE(error) << "the target was renamed while held";
  EXPECT_EQ(step.extract(handle_->entries[0], nullptr, nullptr), OK);
  EXPECT_EQ(testing::read_file(target() / "d" / "a.txt"), "new");
}

TEST_F(WindowsExtraction, DestinationHeldByAnotherOpenerFailsBeforeDecoding) {
  testing::write_file(target() / "busy.txt", "old");
  open({file_entry("busy.txt", "new")});
  // Lets others read the file but not write it, and has to be open before extract() runs for the
  // step to meet it.
  file_handle holder;
  ASSERT_TRUE(holder.open(temp_.internal("target\\busy.txt"), OPEN_BINARY | OPEN_READ_ONLY,
                          SHARE_DENY_WRITE, PERMISSION_READ_WRITE));
  extraction step(*handle_, temp_.internal("target"));
  // Preparing succeeds in spite of the holder; the refusal is expected from extract().
  ASSERT_EQ(step.prepare(handle_->entries[0], true), destination::file);
  std::vector<unsigned> progress;
  EXPECT_EQ(step.extract(handle_->entries[0], record_progress, &progress), ERR_PERMISSION);
  EXPECT_TRUE(progress.empty()) << "decoding began";
  holder.close();
  EXPECT_EQ(testing::read_file(target() / "busy.txt"), "old");
  // The two are busy.txt and the directory d from the fixture, so a temporary file left behind
  // would make three.
  EXPECT_EQ(std::distance(fs::directory_iterator(target()), fs::directory_iterator()), 2);
}

TEST_F(WindowsExtraction, ReplacementKeepsTheAttributes) {
  testing::write_file(target() / "hidden.txt", "old");
  set_attributes(temp_.internal("target\\hidden.txt"), HIDDEN);
  open({file_entry("hidden.txt", "new")});
  extraction step(*handle_, temp_.internal("target"));
  ASSERT_EQ(step.prepare(handle_->entries[0], true), destination::file);
  ASSERT_EQ(step.extract(handle_->entries[0], nullptr, nullptr), OK);
  EXPECT_EQ(testing::read_file(target() / "hidden.txt"), "new");
  // Masked, since the file may carry other attribute bits beside this one.
  EXPECT_NE(testing::attributes_of(native_string(target() / "hidden.txt")) & HIDDEN, 0u);
}

}  // namespace
}  // namespace vorn
