// An archive written over an old one, again and again, each time with
// another of its platform calls made to fail (platform/fault_injection.hpp),
// from the first to the last. Whichever call fails, the name holds the old
// archive or the complete new one, never anything else, and no temporary
// file is left unless the failed call was its very removal. The new data
// reach the disk before the rename: when the flush of the file fails, the
// old archive is still there; and the rename is made durable by a flush of
// the directory after it, whose failure is reported too.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "archive/writing/writer.hpp"
#include "platform/fault_injection.hpp"
#include "tests/support/temp_dir.hpp"

namespace vorn {
namespace {

namespace fs = std::filesystem;

TEST(ArchiveOutputFaults, TheNameHoldsTheOldArchiveOrTheNewOne) {
  const std::vector<writer_entry> entries{file_entry("a.txt", std::string(200000, 'a')),
                                          directory_entry("d"), file_entry("d\\b.txt", "b")};
  const std::string old_bytes = build_archive({file_entry("old", "old")}).bytes;
  const std::string new_bytes = build_archive(entries).bytes;
  bool file_flush_failed = false;
  bool directory_flush_failed = false;
  long number = 1;
  for (;; ++number) {
    testing::temp_dir dir;
    testing::write_file(dir.path() / "out.vorn", old_bytes);
    bool thrown = false;
    fault_injection::arm(number, EIO);
    try {
      write_archive_file(dir.internal("out.vorn"), entries);
    } catch (const writer_error& error) {
      thrown = true;
      EXPECT_EQ(error.fault(), writer_fault::write_failed) << error.what();
    }
    const long calls = fault_injection::calls();
    const std::string failed = fault_injection::failed_call();
    fault_injection::disarm();
    SCOPED_TRACE("failed: " + failed);

    const std::string found = testing::read_file(dir.path() / "out.vorn");
    EXPECT_TRUE(found == old_bytes || found == new_bytes);
    for (const auto& item : fs::directory_iterator(dir.path())) {
      const std::string name = item.path().filename().string();
      if (name != "out.vorn") {
        EXPECT_EQ(failed, "unlink " + item.path().string());
      }
    }
    const std::string file_flush = "fsync ";  // on the open file: no path
    const std::string directory_flush = "fsync " + dir.path().string() + "/.";
    if (failed == file_flush) {
      file_flush_failed = true;
      EXPECT_TRUE(thrown);
      EXPECT_EQ(found, old_bytes);
    } else if (failed == directory_flush) {
      directory_flush_failed = true;
      EXPECT_TRUE(thrown);
      EXPECT_EQ(found, new_bytes);
    } else if (!thrown) {
      EXPECT_EQ(found, new_bytes);
    }
    if (calls < number) {
      EXPECT_EQ(failed, "");
      EXPECT_FALSE(thrown);
      break;
    }
  }
  EXPECT_GT(number, 1);  // the runs before the last failed a call each
  EXPECT_TRUE(file_flush_failed);
  EXPECT_TRUE(directory_flush_failed);
}

// Memory that runs short while the workers read and encode (one failed
// allocation, wherever it falls) has the archive written again by the
// calling thread alone: the write succeeds, in the bytes one thread writes.
TEST(ArchiveOutputFaults, MemoryShortBesideTheWorkersEndsAsOneThreadWould) {
  std::vector<writer_entry> entries{file_entry("large.txt", std::string(1536u << 10, 'l'))};
  for (int i = 0; i < 16; ++i) entries.push_back(file_entry("f" + std::to_string(i), "text"));
  const std::string one_thread = build_archive(entries).bytes;
  writer_options options;
  options.threads = 4;
  long number = 1;
  for (;; ++number) {
    SCOPED_TRACE("allocation " + std::to_string(number));
    fault_injection::arm(number, ENOMEM, fault_injection::fault_kind::allocation);
    bool same = false;
    try {
      same = build_archive(entries, options).bytes == one_thread;
    } catch (const std::bad_alloc&) {
    }
    const long calls = fault_injection::calls();
    fault_injection::disarm();
    EXPECT_TRUE(same);
    if (calls < number) break;
  }
  EXPECT_GT(number, 1);  // the runs before the last failed an allocation each
}

}  // namespace
}  // namespace vorn
