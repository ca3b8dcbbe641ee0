#include "platform/paths.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/text.hpp"
#include "tests/support/temp_dir.hpp"

namespace vorn {
namespace {

struct join_case {
  const char* directory;
  const char* name;
  const char* joined;
};

std::ostream& operator<<(std::ostream& out, const join_case& c) {
  return out << '"' << c.directory << "\" + \"" << c.name << '"';
}

class PathJoin : public ::testing::TestWithParam<join_case> {};

TEST_P(PathJoin, KeepsOneBackslashAtTheJoint) {
  EXPECT_EQ(path_join(GetParam().directory, GetParam().name), GetParam().joined);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PathJoin,
    ::testing::Values(join_case{"", "x", "x"}, join_case{"d", "", "d"}, join_case{"", "", ""},
                      join_case{R"(C:\out)", R"(a\b.txt)", R"(C:\out\a\b.txt)"},
                      join_case{R"(C:\out\)", "x", R"(C:\out\x)"},
                      join_case{R"(C:\out)", R"(\x)", R"(C:\out\x)"},
                      join_case{R"(C:\out\)", R"(\x)", R"(C:\out\x)"},
                      // Only the joint is looked at: doubled separators
                      // elsewhere, dots and forward slashes stay.
                      join_case{R"(a\\)", R"(\\b)", R"(a\\\b)"},
                      join_case{R"(a\\b)", R"(c\\d)", R"(a\\b\c\\d)"},
                      join_case{"a/", "b", R"(a/\b)"}, join_case{"..", ".", R"(..\.)"},
                      join_case{R"(\)", R"(\)", R"(\)"}));

struct split_case {
  const char* path;
  const char* part;
};

std::ostream& operator<<(std::ostream& out, const split_case& c) {
  return out << '"' << c.path << '"';
}

class PathBasename : public ::testing::TestWithParam<split_case> {};

TEST_P(PathBasename, IsThePartAfterTheLastBackslash) {
  EXPECT_EQ(path_basename(GetParam().path), GetParam().part);
}

INSTANTIATE_TEST_SUITE_P(Cases, PathBasename,
                         ::testing::Values(split_case{R"(a\b)", "b"}, split_case{R"(a\)", ""},
                                           split_case{"b", "b"}, split_case{"", ""},
                                           split_case{R"(\)", ""},
                                           split_case{R"(C:\x\y.txt)", "y.txt"},
                                           split_case{"a/b", "a/b"}));

class PathDirname : public ::testing::TestWithParam<split_case> {};

TEST_P(PathDirname, IsThePartBeforeTheLastBackslash) {
  EXPECT_EQ(path_dirname(GetParam().path), GetParam().part);
}

INSTANTIATE_TEST_SUITE_P(Cases, PathDirname,
                         ::testing::Values(split_case{R"(\a)", R"(\)"}, split_case{"a", ""},
                                           split_case{R"(C:\a)", "C:"},
                                           split_case{R"(a\b\c)", R"(a\b)"},
                                           split_case{R"(a\b\)", R"(a\b)"},
                                           split_case{R"(\)", R"(\)"}, split_case{"", ""},
                                           split_case{R"(a\\b)", R"(a\)"}));

// Names that a bytewise split must not cut inside: UTF-8 never holds 0x5C
// in a multi-byte character.
TEST(PathSplit, WorksOnUtf8Names) {
  const std::string path = "\xE6\x97\xA5\\\xE6\x9C\xAC.txt";
  EXPECT_EQ(path_dirname(path), "\xE6\x97\xA5");
  EXPECT_EQ(path_basename(path), "\xE6\x9C\xAC.txt");
  EXPECT_EQ(path_join(path_dirname(path), path_basename(path)), path);
}

// Runs each test inside a fresh directory as the current directory, so
// relative paths land there.
class MakeDirs : public ::testing::Test {
 protected:
  MakeDirs() : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(temp_.path());
  }
  ~MakeDirs() override { std::filesystem::current_path(previous_); }

  std::vector<std::filesystem::path> contents() const {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(temp_.path())) {
      found.push_back(entry.path());
    }
    return found;
  }

  vorn::testing::temp_dir temp_;
  std::filesystem::path previous_;
};

TEST_F(MakeDirs, EmptyPathSucceedsAtOnce) {
  EXPECT_TRUE(make_dirs(""));
  EXPECT_TRUE(contents().empty());
}

// A drive root is accepted without a query. Where "C:" is no drive it
// would be a relative name, and querying or making it would show up here.
TEST_F(MakeDirs, DriveRootIsAcceptedUntouched) {
  EXPECT_TRUE(make_dirs("C:"));
  EXPECT_TRUE(make_dirs("Q:"));
  EXPECT_TRUE(contents().empty());
}

// No server of these names exists: a query would fail and a creation
// would fail or leave a directory behind.
TEST_F(MakeDirs, NetworkRootIsAcceptedUntouched) {
  for (const char* root : {R"(\\vorn-no-such-server)", R"(\\vorn-no-such-server\share)",
                                 R"(\\vorn-no-such-server\)"}) {
    SCOPED_TRACE(root);
    EXPECT_TRUE(make_dirs(root));
    std::error_code ignored;
    EXPECT_FALSE(std::filesystem::exists(to_native(root), ignored));
  }
}

TEST_F(MakeDirs, BelowANetworkShareTheShareIsTheRoot) {
  // The share root is never queried, so only the directory itself is made,
  // and here it cannot be.
  EXPECT_FALSE(make_dirs(R"(\\vorn-no-such-server\share\dir)"));
}

TEST_F(MakeDirs, CreatesEveryMissingLevelOfARelativePath) {
  EXPECT_TRUE(make_dirs(R"(a\b\c)"));
  EXPECT_TRUE(std::filesystem::is_directory(temp_.path() / "a" / "b" / "c"));
}

TEST_F(MakeDirs, CreatesMissingLevelsBelowAnAbsolutePath) {
  EXPECT_TRUE(make_dirs(temp_.internal(R"(x\y)")));
  EXPECT_TRUE(std::filesystem::is_directory(temp_.path() / "x" / "y"));
}

TEST_F(MakeDirs, ExistingDirectorySucceedsAndCreatesNothing) {
  std::filesystem::create_directories(temp_.path() / "a" / "b");
  const auto before = contents();
  EXPECT_TRUE(make_dirs(temp_.internal(R"(a\b)")));
  EXPECT_TRUE(make_dirs(R"(a\b)"));
  EXPECT_EQ(contents(), before);
}

TEST_F(MakeDirs, FileInTheWayFailsAndCreatesNothing) {
  vorn::testing::write_file(temp_.path() / "a", "data");
  for (const std::string& path : {std::string(R"(a\b)"), std::string(R"(a\b\c)"),
                                 std::string("a"), temp_.internal(R"(a\b)")}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(make_dirs(path));
    EXPECT_EQ(contents(), std::vector<std::filesystem::path>{temp_.path() / "a"});
  }
}

// A name longer than any file system takes makes the last level fail.
// Each level is queried once its parent is there: "." and ".." components,
// and repeated and trailing separators, name directories already made.
TEST_F(MakeDirs, TakesDotComponentsAndRepeatedSeparators) {
  for (const char* path : {R"(o3\.\sub)", R"(new\..\out2)", R"(twice\\sep)", R"(trailing\)"}) {
    EXPECT_TRUE(make_dirs(path)) << path;
  }
  for (const char* made : {"o3/sub", "new", "out2", "twice/sep", "trailing"}) {
    EXPECT_TRUE(std::filesystem::is_directory(temp_.path() / made)) << made;
  }
}

TEST_F(MakeDirs, KeepsTheLevelsMadeBeforeAFailure) {
  EXPECT_FALSE(make_dirs("made\\" + std::string(300, 'n')));
  EXPECT_TRUE(std::filesystem::is_directory(temp_.path() / "made"));
}

}  // namespace
}  // namespace vorn
