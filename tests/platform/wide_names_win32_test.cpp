// Names on their way to the system's wide calls, and paths of any length
// through them.

#include "platform/win32/wide_names.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/directory.hpp"
#include "platform/file.hpp"
#include "platform/paths.hpp"
#include "tests/support/temp_dir.hpp"

namespace vorn {
namespace {

using win32::from_wide;
using win32::system_path;
using win32::to_wide;

TEST(WideNames, ConvertEveryNameTheSystemHoldsBothWays) {
  const struct {
    std::string utf8;
    std::wstring wide;
  } cases[] = {
      {"", L""},
      {"caf\xC3\xA9\\\xE6\x97\xA5\xE6\x9C\xAC", L"caf\u00E9\\\u65E5\u672C"},
      {"\xF0\x9F\x9A\x80.txt", L"\xD83D\xDE80.txt"},
      {"\xEF\xBB\xBF" "bom", L"\uFEFF" L"bom"},
      // A surrogate without its partner, which Windows names may hold.
      {"a\xED\xA0\x80" "b", std::wstring(L"a") + wchar_t(0xD800) + L"b"},
      {"\xED\xB0\x80", std::wstring(1, wchar_t(0xDC00))},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.utf8);
    EXPECT_EQ(to_wide(test.utf8), test.wide);
    EXPECT_EQ(from_wide(test.wide), test.utf8);
  }
}

TEST(WideNames, BrokenUtf8HasNoNameOfItsOwn) {
  EXPECT_EQ(to_wide("a\xFF" "b"), L"a\uF8FF" L"b");
  EXPECT_EQ(to_wide("\xE3\x41"), L"\uF8FF" L"A");
  EXPECT_EQ(to_wide("\xF7\xBF\xBF\xBF"), L"\uF8FF");  // past U+10FFFF
  // An overlong form reads as the character it spells: the checks of a
  // name compare it with what the system is given.
  EXPECT_EQ(to_wide("\xC0\xAF"), L"/");
}

TEST(WideNames, SystemPathsHaveTheLongForm) {
  const std::wstring current = system_path(".");
  ASSERT_TRUE(current.starts_with(L"\\\\?\\")) << from_wide(current);
  EXPECT_EQ(system_path("a\\.\\b\\..\\c"), current + L"\\a\\c");
  EXPECT_EQ(system_path("a/b"), current + L"\\a\\b");
  EXPECT_EQ(system_path("\\\\server\\share\\x"), L"\\\\?\\UNC\\server\\share\\x");
  EXPECT_EQ(system_path("C:\\x\\trail. "), L"\\\\?\\C:\\x\\trail");
  EXPECT_EQ(system_path("\\\\?\\C:\\x\\."), L"\\\\?\\C:\\x\\.");
  EXPECT_EQ(system_path("NUL"), L"\\\\.\\NUL");
  EXPECT_EQ(system_path(""), L"");
  EXPECT_EQ(win32::system_path_below(L"\\\\?\\C:\\", "a."), L"\\\\?\\C:\\a.");
  EXPECT_EQ(win32::system_path_below(L"\\\\?\\C:\\d", "a"), L"\\\\?\\C:\\d\\a");
}

// A path of over 600 characters, beyond the 260 of the plain form.
std::string deep_path(const std::string& top) {
  std::string path = top;
  for (int level = 0; level < 24; ++level) path += "\\level " + std::to_string(level) + " of many, deeper";
  return path;
}

// Removes the empty directories of `deep` up to `top`, which the runtime's
// own removal of the temporary directory cannot reach.
void remove_up_to(const std::string& top, std::string deep) {
  while (deep.size() > top.size()) {
    directory_handle parent;
    ASSERT_TRUE(parent.open(path_dirname(deep)));
    ASSERT_TRUE(parent.remove_directory(path_basename(deep))) << deep;
    deep = path_dirname(deep);
  }
}

TEST(WideNames, FilesAndDirectoriesOfAnyLength) {
  const testing::temp_dir temp;
  const std::string deep = deep_path(temp.internal("\xE6\x97\xA5\xE6\x9C\xAC"));
  ASSERT_GT(deep.size(), 600u);
  ASSERT_TRUE(make_dirs(deep));
  const std::string file_path = deep + "\\caf\xC3\xA9.txt";
  file_handle file;
  ASSERT_TRUE(file.open(file_path, OPEN_BINARY | OPEN_READ_WRITE | OPEN_CREATE | OPEN_TRUNCATE,
                        SHARE_DENY_READ_WRITE, PERMISSION_READ_WRITE));
  EXPECT_EQ(file.write("data", 4), 4);
  file.close();
  file_status status;
  ASSERT_EQ(stat_path(file_path, status), 0);
  EXPECT_EQ(status.size, 4);
  ASSERT_EQ(stat_path(deep, status), 0);
  EXPECT_NE(status.mode & MODE_DIRECTORY, 0);

  directory_handle held;
  ASSERT_TRUE(held.open(deep));
  directory_handle child;
  EXPECT_EQ(held.open_child("\xF0\x9F\x9A\x80", true, child), child_directory::made);
  file_handle below;
  EXPECT_TRUE(child.open_file("x.txt", below, OPEN_BINARY | OPEN_READ_WRITE | OPEN_CREATE | OPEN_EXCLUSIVE,
                              SHARE_DENY_READ_WRITE, PERMISSION_READ_WRITE));
  below.close();
  EXPECT_EQ(child.status("x.txt", status), 0);
  EXPECT_TRUE(child.rename_file("x.txt", "y.txt"));
  EXPECT_TRUE(child.remove_file("y.txt"));
  child.close();
  EXPECT_TRUE(held.remove_directory("\xF0\x9F\x9A\x80"));
  EXPECT_TRUE(held.remove_file("caf\xC3\xA9.txt"));
  EXPECT_NE(stat_path(file_path, status), 0);
  held.close();
  remove_up_to(temp.internal(), deep);
}

}  // namespace
}  // namespace vorn
