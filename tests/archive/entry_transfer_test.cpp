// Extracting and testing single entries: results, files left on disk, times
// and attributes, and that a failed extraction leaves an existing file as it
// was with nothing of its own behind.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive.hpp"
#include "archive/result_code.hpp"
#include "archive/writing/header_encoding.hpp"
#include "archive/writing/writer.hpp"
#include "codec/crc32.hpp"
#include "platform/file.hpp"
#include "tests/support/image_edit.hpp"
#include "tests/support/legacy_builder.hpp"
#include "tests/support/temp_dir.hpp"

namespace vorn {
namespace {

namespace fs = std::filesystem;

// Writes a small archive into a temporary directory, opens it, and runs single entries through
// arc_extract and arc_test. The EntryTransfer fixture holds the open handle, the directory and the
// progress reports, so a test calls open() first and then works with entry() and extract().
// Reports reach the fixture through record_progress, whose user_data must point to a vector of
// unsigned. Results are judged by the return code, the bytes on disk and a full listing of the
// output directory, which would show a leftover file. The damaged images come from a table of
// cases that build a good archive and then alter it, or write an unsupported method into it.
void record_progress(unsigned permille, void* user_data) {
  static_cast<std::vector<unsigned>*>(user_data)->push_back(permille);
}

// Each round appends the length so far, so the pieces end in 0, 45, 91 and so on and are not plain
// repeats. The last piece overshoots and resize() cuts the text to exactly `size` bytes.
std::string text_of(std::size_t size) {
  std::string text;
  while (text.size() < size) text += "the quick brown fox jumps over the lazy dog " + std::to_string(text.size());
  text.resize(size);
  return text;
}

// Keeps at most one archive open at a time. Output goes to out/, beside the archive file, so
// listings of out/ never include the archive itself.
class EntryTransfer : public ::testing::Test {
 protected:
  // Runs before the members are destroyed, so the handle is closed while dir_ still exists.
  ~EntryTransfer() override {
    if (handle_ != nullptr) arc_close(handle_);
  }
  // May be called again within a test: the earlier handle is closed before its file is
  // overwritten, and references obtained from entry() must not be used afterwards. progress_ is
  // not cleared here.
  void open(const std::string& bytes) {
    if (handle_ != nullptr) arc_close(handle_);
    testing::write_file(dir_.path() / "archive", bytes);
    ASSERT_EQ(arc_open(&handle_, dir_.internal("archive"), 0x105), OK);
  }
  void open(const std::vector<writer_entry>& entries) { open(build_archive(entries).bytes); }
  const entry_record& entry(std::size_t i = 0) const { return handle_->entries.at(i); }
  // Appends to progress_ without clearing it, so a test that checks the reports of one call has to
  // clear them first.
  int extract(const std::string& name, std::size_t i = 0) {
    return arc_extract(handle_, entry(i), out(name), record_progress, &progress_);
  }
  // The path in the form the archive functions take, with a backslash; out_path() names the same
  // place for std::filesystem.
  std::string out(const std::string& name) const { return dir_.internal("out\\" + name); }
  fs::path out_path(const std::string& name) const { return dir_.path() / "out" / name; }
  // Names in the output directory, for checking that nothing was left behind.
  std::vector<std::string> out_listing() const {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir_.path() / "out")) {
      names.push_back(fs::relative(e.path(), dir_.path() / "out").generic_string());
    }
    // Directory iteration has no defined order, so the names are sorted to compare with a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
  }

  void SetUp() override { fs::create_directory(dir_.path() / "out"); }

  testing::temp_dir dir_;
  archive_handle* handle_ = nullptr;
  std::vector<unsigned> progress_;
};

TEST_F(EntryTransfer, ExtractsAndTestsStoredAndVorEntries) {
  const std::string data = text_of(100000);
  open({file_entry("stored", data, 1000000000).with_method(method_policy::stored),
        file_entry("vor", data, 1000000000).with_method(method_policy::vor)});
  EXPECT_EQ(entry(0).method, METHOD_STORED);
  EXPECT_EQ(entry(1).method, METHOD_VOR);
  for (std::size_t i = 0; i < 2; ++i) {
    const std::string name = entry(i).name;
    SCOPED_TRACE(name);
    // Without this the second entry's front() would still be the first entry's report.
    progress_.clear();
    ASSERT_EQ(extract(name, i), OK);
    EXPECT_EQ(testing::read_file(out_path(name)), data);
    EXPECT_EQ(progress_.front(), 0u);
    EXPECT_EQ(progress_.back(), 1000u);
    // Repeated values pass; only a step backwards fails.
    EXPECT_TRUE(std::is_sorted(progress_.begin(), progress_.end()));
    file_status status;
    ASSERT_EQ(stat_path(out(name), status), 0);
    EXPECT_EQ(status.mtime, 1000000000);
    EXPECT_EQ(arc_test(handle_, entry(i), nullptr, nullptr), OK);
  }
  EXPECT_EQ(out_listing(), (std::vector<std::string>{"stored", "vor"}));
}

TEST_F(EntryTransfer, EmptyEntryMakesAnEmptyFileAndReportsZeroThenThousand) {
  open({file_entry("empty", "", 7)});
  EXPECT_EQ(entry().compressed_size, 0u);
  // The CRC-32 of no bytes is 0.
  EXPECT_EQ(entry().crc, 0u);
  ASSERT_EQ(extract("empty"), OK);
  EXPECT_EQ(fs::file_size(out_path("empty")), 0u);
  EXPECT_EQ(progress_, (std::vector<unsigned>{0, 1000}));
  progress_.clear();
  EXPECT_EQ(arc_test(handle_, entry(), record_progress, &progress_), OK);
  EXPECT_EQ(progress_, (std::vector<unsigned>{0, 1000}));
}

TEST_F(EntryTransfer, EmptyPathTakesTheEntrysOwnDirectoryAndName) {
  open({file_entry("d\\n", "x")});
  fs::create_directory(dir_.path() / "d");
  const auto previous = fs::current_path();
  fs::current_path(dir_.path());
  const int result = arc_extract(handle_, entry(), "", nullptr, nullptr);
  // Restored before the assertion, which would otherwise return from the test and leave the whole
  // process in the temporary directory.
  fs::current_path(previous);
  ASSERT_EQ(result, OK);
  EXPECT_EQ(testing::read_file(dir_.path() / "d" / "n"), "x");
}

// A directory entry makes one level. One that is there already, as after an
// earlier extraction into the same place, is taken as it stands rather than
// failed, so that extracting again succeeds; it gets none of the entry's
// properties, which are for a directory made for it. Anything else at the
// name still fails.
TEST_F(EntryTransfer, DirectoryEntryMakesOneLevelOrKeepsTheOneThere) {
  open({directory_entry("a"), directory_entry("x\\y\\z")});
  ASSERT_EQ(arc_extract(handle_, entry(0), out("a"), nullptr, nullptr), OK);
  EXPECT_TRUE(fs::is_directory(out_path("a")));
  // A marker that would vanish if the second extraction removed and remade the directory.
  testing::write_file(out_path("a") / "kept", "");
  EXPECT_EQ(arc_extract(handle_, entry(0), out("a"), nullptr, nullptr), OK);
  EXPECT_TRUE(fs::exists(out_path("a") / "kept"));

  testing::write_file(out_path("file"), "in the way");
  EXPECT_EQ(arc_extract(handle_, entry(0), out("file"), nullptr, nullptr), ERR_CANT_WRITE);
  EXPECT_EQ(testing::read_file(out_path("file")), "in the way");
  // Both x and x\y are missing, so making z would take more than one level; x must not appear
  // either.
  EXPECT_EQ(arc_extract(handle_, entry(1), out("x\\y\\z"), nullptr, nullptr), ERR_CANT_WRITE);
  EXPECT_FALSE(fs::exists(out_path("x")));
}

TEST_F(EntryTransfer, TimesAndAttributesAreApplied) {
  // The two times differ, so that swapping them would show.
  open({file_entry("times", "t", 1500000000).with_atime(1400000000),
        file_entry("readonly", "r", 1600000000).with_attributes(ATTRIBUTE_READ_ONLY)});
  ASSERT_EQ(extract("times", 0), OK);
  ASSERT_EQ(extract("readonly", 1), OK);
  file_status status;
  ASSERT_EQ(stat_path(out("times"), status), 0);
  EXPECT_EQ(status.mtime, 1500000000);
  EXPECT_EQ(status.atime, 1400000000);
  EXPECT_NE(status.mode & MODE_WRITABLE, 0);
  ASSERT_EQ(stat_path(out("readonly"), status), 0);
  EXPECT_EQ(status.mtime, 1600000000);
  EXPECT_EQ(status.mode & MODE_WRITABLE, 0);
}

TEST_F(EntryTransfer, NullOrForeignHandleIsInvalid) {
  open({file_entry("a", "1")});
  // A copy, so the calls with a null handle are refused for the handle and not for the record.
  const entry_record record = entry();
  EXPECT_EQ(arc_extract(nullptr, record, out("a"), nullptr, nullptr), ERR_INVALID_HANDLE);
  EXPECT_EQ(arc_test(nullptr, record, nullptr, nullptr), ERR_INVALID_HANDLE);
  handle_->tag[1] = 'x';
  EXPECT_EQ(arc_extract(handle_, record, out("a"), nullptr, nullptr), ERR_INVALID_HANDLE);
  EXPECT_EQ(arc_test(handle_, record, nullptr, nullptr), ERR_INVALID_HANDLE);
  // Puts the tag back so that the fixture's destructor closes a valid handle.
  handle_->tag[1] = 'F';
  EXPECT_TRUE(out_listing().empty());
}

// Each failure, once onto a fresh name and once over an existing file: the
// result codes of both calls, and the old file untouched with nothing left.
struct failure_case {
  // Extraction and test have separate codes because they can differ for the same damage: a block
  // cut short is ERR_CORRUPT when extracted but ERR_CRC when tested.
  const char* name;
  std::string (*image)();
  int extract_code;
  int test_code;
};

// One compressed block: 00 07, then the payload 62 63 64 62 AB 30 04.
archive_image vor_block() { return build_archive({file_entry("f", "abcabcabcabc")}); }

std::vector<failure_case> failure_cases() {
  return {
      {"CrcMismatch",
       [] {
         auto i = build_archive({file_entry("f", text_of(5000))});
         // Only the stored checksum changes; the data still decode in full, so the mismatch can
         // show only once they are all decoded.
         testing::increment_byte(i.bytes, testing::field_at(i.entries[0], ENTRY_CRC_OFFSET));
         return i.bytes;
       },
       ERR_CRC, ERR_CRC},
      {"BlockCutShort",
       [] {
         auto i = vor_block();
         // The block's size field still says 7 while the image now ends three bytes earlier.
         testing::truncate(i.bytes, i.bytes.size() - 3);
         return i.bytes;
       },
       ERR_CORRUPT, ERR_CRC},
      {"BlockDoesNotDecode",
       [] {
         // Without its last byte the payload runs out of bits before its end symbol.
         auto i = vor_block();
         const std::size_t data =
             static_cast<std::size_t>(i.entries[0].header_pos) + i.entries[0].header_size;
         // The block's size field, the first two bytes of the data, goes from 00 07 to 00 06,
         // which leaves the final 04 out of the payload.
         testing::set_be16(i.bytes, data, 6);
         return i.bytes;
       },
       ERR_UNKNOWN, ERR_CRC},
      {"MethodWithoutCodec",
       [] {
         auto i = build_archive({file_entry("f", "data")});
         testing::set_byte(i.bytes, testing::field_at(i.entries[0], ENTRY_METHOD_OFFSET), 3);
         return i.bytes;
       },
       ERR_NOT_SUPPORTED, ERR_NOT_SUPPORTED},
      {"LegacyMethodB",
       [] {
         auto entry = testing::legacy_file("f", "data");
         entry.method_letter = 'B';
         return testing::legacy_archive({entry});
       },
       ERR_NOT_SUPPORTED, ERR_NOT_SUPPORTED},
  };
}

TEST_F(EntryTransfer, FailuresRemoveTheirOutputAndKeepAnOldFile) {
  for (const auto& c : failure_cases()) {
    SCOPED_TRACE(c.name);
    // Closes the previous case's archive as well.
    open(c.image());
    EXPECT_EQ(arc_test(handle_, entry(), nullptr, nullptr), c.test_code);
    EXPECT_EQ(extract("new"), c.extract_code);
    EXPECT_TRUE(out_listing().empty());

    testing::write_file(out_path("old"), "the user's own bytes");
    EXPECT_EQ(extract("old"), c.extract_code);
    EXPECT_EQ(testing::read_file(out_path("old")), "the user's own bytes");
    EXPECT_EQ(out_listing(), (std::vector<std::string>{"old"}));
    // The next case expects an empty listing after its first extraction.
    fs::remove(out_path("old"));
  }
}

TEST_F(EntryTransfer, ReadOnlyDestinationIsRefusedAndKept) {
  open({file_entry("f", "new")});
  testing::write_file(out_path("f"), "old");
  set_attributes(out("f"), ATTRIBUTE_READ_ONLY);
  EXPECT_EQ(extract("f"), ERR_PERMISSION);
  // Takes the read-only attribute off again, so that the file does not keep it past the test.
  set_attributes(out("f"), 0);
  EXPECT_EQ(testing::read_file(out_path("f")), "old");
  EXPECT_EQ(out_listing(), (std::vector<std::string>{"f"}));
}

TEST_F(EntryTransfer, DirectoryInTheWayIsAccessDeniedAndUntouched) {
  open({file_entry("f", "new")});
  fs::create_directory(out_path("f"));
  testing::write_file(out_path("f") / "inside", "kept");
  // A file entry onto a directory gives ERR_PERMISSION, whereas a directory entry onto a file
  // gives ERR_CANT_WRITE.
  EXPECT_EQ(extract("f"), ERR_PERMISSION);
  EXPECT_EQ(testing::read_file(out_path("f") / "inside"), "kept");
  EXPECT_EQ(out_listing(), (std::vector<std::string>{"f", "f/inside"}));
}

TEST_F(EntryTransfer, MissingDirectoryIsNotFound) {
  open({file_entry("f", "new")});
  // Extracting a file does not create its missing parent directory.
  EXPECT_EQ(extract("nowhere\\f"), ERR_NOT_FOUND);
  EXPECT_TRUE(out_listing().empty());
}

TEST_F(EntryTransfer, SuccessReplacesAnExistingFile) {
  open({file_entry("f", "new bytes", 123)});
  // 26 bytes against the entry's 9: writing over the old file without cutting it would leave a
  // 17-byte tail.
  testing::write_file(out_path("f"), "old bytes that were longer");
  ASSERT_EQ(extract("f"), OK);
  EXPECT_EQ(testing::read_file(out_path("f")), "new bytes");
  EXPECT_EQ(out_listing(), (std::vector<std::string>{"f"}));
}

}  // namespace
}  // namespace vorn
