#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/posix/testing/fixtures.hpp"
#include "platform/process.hpp"
#include "tests/support/temp_dir.hpp"

namespace vorn {
namespace {

// A copy of this program, started from a path longer than the 520 bytes a
// fixed buffer would hold, writes the name it finds beside itself. (Under
// Wine no program starts from a path that long, so this runs natively only.)
constexpr const char* COPY_PREFIX = "long-path-copy-";

TEST(ModuleFileNamePosix, IsWholeBeyondFiveHundredTwentyBytes) {
  const std::filesystem::path own = module_file_name();
  if (own.filename().string().rfind(COPY_PREFIX, 0) == 0) {
    std::ofstream(own.string() + ".name", std::ios::binary) << own.string();
    return;
  }
  const vorn::testing::temp_dir temp;
  std::filesystem::path deep = temp.path();
  for (char letter = 'a'; letter < 'f'; ++letter) deep /= std::string(120, letter);
  std::filesystem::create_directories(deep);
  const std::filesystem::path copy = deep / (COPY_PREFIX + own.filename().string());
  std::filesystem::copy_file(own, copy);
  ASSERT_GT(copy.string().size(), 600u);
  ASSERT_EQ(vorn::testing::run_program(
                copy.string(), "--gtest_filter=ModuleFileNamePosix.IsWholeBeyondFiveHundredTwentyBytes"),
            0);
  EXPECT_EQ(vorn::testing::read_file(copy.string() + ".name"), copy.string());
}

}  // namespace
}  // namespace vorn
