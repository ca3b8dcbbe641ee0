#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/paths.hpp"
#include "tests/support/temp_dir.hpp"

namespace vorn {
namespace {

// Here a network path names a local one ("\\a\b\c" becomes "//a/b/c", which
// is "/a/b/c"), so a directory below a "share" that is really a local
// directory can be made: the share root itself is never queried.
TEST(MakeDirsPosix, DirectoryBelowAShareIsMade) {
  const vorn::testing::temp_dir temp;
  std::string below_share = R"(\)";
  below_share += temp.internal("sub");
  ASSERT_EQ(below_share.rfind(R"(\\)", 0), 0u);
  EXPECT_TRUE(make_dirs(below_share));
  EXPECT_TRUE(std::filesystem::is_directory(temp.path() / "sub"));
}

}  // namespace
}  // namespace vorn
