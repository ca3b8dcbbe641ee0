// An installer that extracts into a temporary directory and runs its
// command there, run again and again, each time with another of its
// platform calls made to fail (platform/fault_injection.hpp), from the
// first to the last: the directory's making, an entry's writing, the
// command's start. Whichever call fails, nothing is left below TMPDIR
// unless the failed call was the very removal, and the command runs only
// where every entry was extracted, its status then the installer's.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "archive/archive.hpp"
#include "archive/result_code.hpp"
#include "archive/writing/sfx_assembly.hpp"
#include "archive/writing/writer.hpp"
#include "frontend/command_after_extraction.hpp"
#include "platform/fault_injection.hpp"
#include "tests/frontend/console_capture.hpp"
#include "tests/support/temp_dir.hpp"

namespace vorn {
namespace {

namespace fs = std::filesystem;

TEST(TemporaryTargetFaults, NothingIsLeftAndTheCommandRunsOnlyAfterEveryEntry) {
  testing::temp_dir dir;
  const fs::path ran = dir.path() / "ran";
  writer_options options;
  options.run_command = "echo ran >>'" + ran.string() + "'; exit 4";
  options.run_in_temporary = true;
  testing::write_file(dir.path() / "sfx",
                      build_sfx(std::string(64, 'S'),
                                {file_entry("a.txt", std::string(100000, 'a')),
                                 directory_entry("d"), file_entry("d\\b.txt", "b"),
                                 link_entry("d\\l", "b")},
                                options)
                          .bytes);
  const fs::path place = dir.path() / "tmp";
  const char* previous = std::getenv("TMPDIR");
  const std::string kept = previous != nullptr ? previous : "";
  ::setenv("TMPDIR", place.c_str(), 1);
  long number = 1;
  for (;; ++number) {
    SCOPED_TRACE("call " + std::to_string(number));
    fs::remove(ran);
    fs::create_directory(place);
    archive_handle* handle = nullptr;
    ASSERT_EQ(arc_open(&handle, dir.internal("sfx"), 0x105), OK);
    command_options run_options;
    run_options.quiet = true;
    int status = 0;
    long calls = 0;
    testing::capture_console([&] {
      fault_injection::arm(number, EIO);
      status = extract_and_run(handle, run_options);
      calls = fault_injection::calls();
      fault_injection::disarm();
      return true;
    });
    const std::string failed = fault_injection::failed_call();
    SCOPED_TRACE("failed: " + failed);
    const bool removal_failed = failed.rfind("rmdir " + place.string() + "/", 0) == 0;
    if (!removal_failed) {
      EXPECT_TRUE(fs::is_empty(place));
    }
    EXPECT_EQ(fs::exists(ran), status == 4);
    if (fs::exists(ran)) {
      EXPECT_EQ(testing::read_file(ran), "ran\n");
    }
    fs::remove_all(place);
    if (calls < number) {
      EXPECT_EQ(failed, "");
      EXPECT_EQ(status, 4);
      break;
    }
  }
  if (previous != nullptr) {
    ::setenv("TMPDIR", kept.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
  EXPECT_GT(number, 1);
}

}  // namespace
}  // namespace vorn
