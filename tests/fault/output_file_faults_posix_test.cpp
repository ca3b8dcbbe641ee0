// A partial output is removed even where memory has run out: it is taken
// out by a destructor, which must neither throw nor leave the file.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/output_file.hpp"
#include "platform/directory.hpp"
#include "platform/fault_injection.hpp"
#include "tests/support/temp_dir.hpp"

namespace vorn {
namespace {

namespace fs = std::filesystem;
using fault_injection::fault_kind;

TEST(OutputFileFaults, APartialFileGoesWithoutMemory) {
  testing::temp_dir dir;
  testing::write_file(dir.path() / "old.txt", "old");
  directory_handle directory;
  ASSERT_TRUE(directory.open(dir.internal()));
  // A new file at its name, and a temporary beside a file it would replace;
  // the names are long enough to need memory of their own when converted.
  for (const placement where : {placement::at_free_name, placement::beside}) {
    const std::string name =
        where == placement::at_free_name ? "a-new-file-with-a-long-name.txt" : "old.txt";
    {
      output_file output;
      ASSERT_TRUE(output.open(directory, name, where));
      EXPECT_EQ(output.file().write("data", 4), 4);
      fault_injection::arm(1, ENOMEM, fault_kind::allocation, true);
    }
    fault_injection::disarm();
    std::vector<std::string> left;
    for (const auto& item : fs::directory_iterator(dir.path())) {
      left.push_back(item.path().filename().string());
    }
    EXPECT_EQ(left, std::vector<std::string>{"old.txt"});
    EXPECT_EQ(testing::read_file(dir.path() / "old.txt"), "old");
  }
}

}  // namespace
}  // namespace vorn
