// The catalogue of an archive opened for extraction is read while workers
// already decode its first entries. Memory that runs short beside them
// has them let go and the catalogue read again on the calling thread:
// from the first allocation the workers could have taken, a failed one
// no longer fails the open.

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "archive/archive.hpp"
#include "archive/result_code.hpp"
#include "archive/writing/writer.hpp"
#include "concurrency/worker_pool.hpp"
#include "platform/fault_injection.hpp"
#include "tests/support/temp_dir.hpp"

namespace vorn {
namespace {

using fault_injection::fault_kind;

TEST(CatalogueFaults, MemoryShortBesideTheWorkersEndsAsOneThreadWould) {
  std::vector<writer_entry> entries;
  for (int i = 0; i < 300; ++i) {
    const auto size = static_cast<std::size_t>(2000 + i);
    entries.push_back(
        file_entry("f" + std::to_string(i), std::string(size, static_cast<char>('a' + i % 26))));
  }
  testing::temp_dir dir;
  testing::write_file(dir.path() / "archive", build_archive(entries).bytes);
  const std::string path = dir.internal("archive");
  set_decode_threads(4);
  std::vector<long> failed_opens, good_opens;
  long number = 1;
  for (;; ++number) {
    SCOPED_TRACE("allocation " + std::to_string(number));
    archive_handle* handle = nullptr;
    fault_injection::arm(number, ENOMEM, fault_kind::allocation);
    const int opened = arc_open(&handle, path, 0x105, catalogue_use::extracting_in_order);
    const long calls = fault_injection::calls();
    fault_injection::disarm();
    if (opened == OK) {
      EXPECT_EQ(handle->entries.size(), entries.size());
      good_opens.push_back(number);
    } else {
      EXPECT_EQ(opened, ERR_NO_MEMORY);
      failed_opens.push_back(number);
    }
    if (handle != nullptr) arc_close(handle);
    if (calls < number) break;
  }
  set_decode_threads(0);
  EXPECT_GT(number, 1);  // the runs before the last failed an allocation each
  ASSERT_FALSE(good_opens.empty());
  for (const long failed : failed_opens) EXPECT_LT(failed, good_opens.front());
}

}  // namespace
}  // namespace vorn
