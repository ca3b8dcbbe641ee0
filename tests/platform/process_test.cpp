/*
 * Checks that module_file_name leads to a regular, non-empty file whose name starts with
 * platform_tests.
 */
#include "platform/process.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/file.hpp"
#include "platform/paths.hpp"
#include "platform/text.hpp"

namespace vorn {
namespace {

TEST(ModuleFileName, NamesThisTestProgram) {
  const std::string name = from_native(module_file_name());
  // Only the beginning is compared, so an ending such as .exe is allowed.
  EXPECT_EQ(path_basename(name).rfind("platform_tests", 0), 0u) << name;
  file_status status;
  ASSERT_EQ(stat_path(name, status), 0) << name;
  EXPECT_NE(status.mode & MODE_REGULAR, 0);
  EXPECT_GT(status.size, 0);
}

}  // namespace
}  // namespace vorn
