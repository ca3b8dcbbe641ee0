#include "archive/safe_path.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "tests/support/temp_dir.hpp"

namespace vorn {
namespace {

namespace fs = std::filesystem;

struct link_case {
  const char* relative;
  bool through_link;
};

void PrintTo(const link_case& c, std::ostream* out) {
  *out << ::testing::PrintToString(std::string(c.relative));
}

// A target directory holding a real directory (with a link inside), links
// to a directory and to a file outside, and a dangling link.
class LeadsThroughLink : public ::testing::TestWithParam<link_case> {
 protected:
  LeadsThroughLink() {
    fs::create_directory(temp_.path() / "outside");
    testing::write_file(temp_.path() / "outside" / "file", "");
    const fs::path target = temp_.path() / "target";
    fs::create_directories(target / "real");
    fs::create_directory_symlink("../outside", target / "dir-link");
    fs::create_directory_symlink("../../outside", target / "real" / "inner-link");
    fs::create_symlink("../outside/file", target / "file-link");
    fs::create_symlink("../outside/missing", target / "dangling");
  }

  testing::temp_dir temp_;
};

TEST_P(LeadsThroughLink, OnlyDirectoriesOnTheWayCount) {
  EXPECT_EQ(leads_through_link(temp_.internal("target"), GetParam().relative), GetParam().through_link);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, LeadsThroughLink,
    ::testing::Values(
        link_case{"x", false}, link_case{"real\\x", false}, link_case{"real\\\\x", false},
        link_case{"missing\\deeper\\x", false},
        // A link as the last component is replaced, not written through.
        link_case{"dir-link", false}, link_case{"file-link", false}, link_case{"real\\inner-link", false},
        link_case{"dir-link\\x", true}, link_case{"dir-link/x", true}, link_case{"dir-link\\sub\\x", true},
        link_case{"real\\inner-link\\x", true}, link_case{"real/inner-link/x", true},
        link_case{"file-link\\x", true}, link_case{"dangling\\x", true}));

// Walking entries in turn, a known directory is not looked at again, but
// everything past it, and every other directory, still is.
TEST_F(LeadsThroughLink, CheckInTurnFindsWhatTheWholeCheckFinds) {
  link_check links(temp_.internal("target"));
  for (const link_case& c : {link_case{"real\\a", false}, link_case{"real\\inner-link\\x", true},
                             link_case{"real\\b", false}, link_case{"dir-link\\x", true},
                             link_case{"real\\c", false}, link_case{"rea\\x", false},
                             link_case{"real\\inner-link\\y", true}, link_case{"dir-link", false},
                             link_case{"dir-link\\z", true}}) {
    EXPECT_EQ(links.leads_through_link(c.relative), c.through_link) << c.relative;
  }
  // A directory seen clear that becomes a link is found again once the walk
  // has gone elsewhere.
  EXPECT_FALSE(links.leads_through_link("real\\d"));
  EXPECT_FALSE(links.leads_through_link("x"));
  fs::rename(temp_.path() / "target" / "real", temp_.path() / "real-moved");
  fs::create_directory_symlink("../outside", temp_.path() / "target" / "real");
  EXPECT_TRUE(links.leads_through_link("real\\e"));
}

}  // namespace
}  // namespace vorn
