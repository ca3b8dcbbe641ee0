/*
 * Checks on Windows that a creation time given to set_times is stored and outlasts a later call
 * that gives none.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/file.hpp"
#include "platform/testing/host.hpp"
#include "tests/support/temp_dir.hpp"

namespace vorn {
namespace {

TEST(FileWin32, SetTimesSetsTheCreationTimeWhenGiven) {
  if (vorn::testing::running_under_wine()) GTEST_SKIP() << "Wine keeps no creation time";
  const vorn::testing::temp_dir temp;
  file_handle file;
  ASSERT_TRUE(file.open(temp.internal("data"), OPEN_BINARY | OPEN_READ_WRITE | OPEN_CREATE,
                        SHARE_DENY_READ_WRITE, PERMISSION_READ_WRITE));
  const std::int32_t creation = 900000000;
  file.set_times(1000000000, &creation, nullptr);
  // The null creation pointer must leave 900000000 in place while the modification time moves on
  // from 1000000000 to 1100000000.
  file.set_times(1100000000, nullptr, nullptr);
  file.close();
  file_status status;
  ASSERT_EQ(stat_path(temp.internal("data"), status), 0);
  EXPECT_EQ(status.ctime, creation);
  EXPECT_EQ(status.mtime, 1100000000);
}

}  // namespace
}  // namespace vorn
