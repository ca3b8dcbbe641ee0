// One extraction run again and again, each time with another of its calls
// made to fail (platform/fault_injection.hpp), from the first to the last:
// platform calls or allocations, on one thread and on several. The
// archive's last entry lies below a link in the target and is always
// refused, so every run fails, and without a fault that refusal is its
// only message. Whichever call fails, the extraction keeps its promises:
// - an entry that did not get its new bytes was reported: there is a
//   message beyond the refusal (an allocation that fails later, once every
//   entry is written, is reported too, in place of the refusal perhaps);
// - each destination holds its old bytes or the entry's new ones (a link
//   entry's link), never anything else, and is never lost;
// - nothing is written through the link, and nothing else appears: no
//   temporary or probe file is left, unless the failed call was the very
//   removal of that file (or the memory for it), which nothing else could do.
// On several threads the calls come in another order each run; the
// promises hold all the same.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "archive/archive.hpp"
#include "archive/result_code.hpp"
#include "archive/writing/sfx_assembly.hpp"
#include "archive/writing/writer.hpp"
#include "concurrency/worker_pool.hpp"
#include "frontend/command_line.hpp"
#include "frontend/extract_command.hpp"
#include "frontend/run_command.hpp"
#include "platform/fault_injection.hpp"
#include "tests/frontend/console_capture.hpp"
#include "tests/support/temp_dir.hpp"

namespace vorn {
namespace {

namespace fs = std::filesystem;
using fault_injection::fault_kind;

std::string text_of(std::size_t size) {
  std::string text;
  for (std::size_t i = 0; text.size() < size; ++i) text += "line " + std::to_string(i) + "\n";
  text.resize(size);
  return text;
}

const std::string NEW_A = "new a";
const std::string NEW_B = text_of(100000);  // several VOR blocks
const std::string NEW_C = text_of(3000);  // method 7
const std::string OLD_A = "old a";
const std::string OLD_B = "old b";
const std::string OLD_R = "old r";
const std::string SENTINEL = "sentinel";

// What may stand at each path below the target afterwards: the old bytes
// (nullopt: nothing) or the new ones. "link" is the link to outside/.
struct expected_path {
  std::optional<std::string> before;
  std::optional<std::string> after;
};

const std::map<std::string, expected_path>& expected_paths() {
  static const std::map<std::string, expected_path> paths = {
      {"a.txt", {OLD_A, NEW_A}},
      {"d", {"directory", "directory"}},
      {"d/b.txt", {OLD_B, NEW_B}},
      {"c.txt", {std::nullopt, NEW_C}},
      {"e", {std::nullopt, "directory"}},
      {"l", {std::nullopt, "link to c.txt"}},
      {"r.txt", {OLD_R, "link to a.txt"}},
      {"link", {"link to ../outside", "link to ../outside"}},
  };
  return paths;
}

std::string content_of(const fs::directory_entry& item) {
  if (item.is_symlink()) return "link to " + fs::read_symlink(item.path()).string();
  if (item.is_directory()) return "directory";
  return testing::read_file(item.path());
}

// A leftover of the extraction's own, which only a failed removal may keep.
bool is_own_leftover(const std::string& name) {
  return name.rfind("chkspc", 0) == 0 || (name.rfind("vorn~", 0) == 0 && name.size() > 4 &&
                                          name.compare(name.size() - 4, 4, ".tmp") == 0);
}

struct fault_case {
  const char* name;
  bool force;
  int error_number;
  fault_kind kind;
  unsigned threads;
};

void PrintTo(const fault_case& c, std::ostream* out) { *out << c.name; }

class ExtractFaults : public ::testing::TestWithParam<fault_case> {
 protected:
  void SetUp() override {
    set_decode_threads(GetParam().threads);
    const std::string stub(64, 'S');
    writer_options options;
    options.compression = METHOD_ZSTD;
    archive_ = build_sfx(stub, {file_entry("a.txt", NEW_A).with_method(method_policy::stored),
                                file_entry("d\\b.txt", NEW_B).with_method(method_policy::vor),
                                file_entry("c.txt", NEW_C), directory_entry("e"),
                                link_entry("l", "c.txt"), link_entry("r.txt", "a.txt"),
                                file_entry("link\\evil.txt", "through the link")},
                          options)
                   .bytes;
  }
  void TearDown() override { set_decode_threads(0); }

  std::string archive_;
};

TEST_P(ExtractFaults, EveryFailedCallKeepsThePromises) {
  const fault_case& c = GetParam();
  long number = 1;
  for (;; ++number) {
    SCOPED_TRACE("call " + std::to_string(number));
    testing::temp_dir dir;
    const fs::path out = dir.path() / "out";
    fs::create_directories(out / "d");
    fs::create_directory(dir.path() / "outside");
    testing::write_file(dir.path() / "outside" / "sentinel", SENTINEL);
    fs::create_directory_symlink("../outside", out / "link");
    testing::write_file(out / "a.txt", OLD_A);
    testing::write_file(out / "d" / "b.txt", OLD_B);
    testing::write_file(out / "r.txt", OLD_R);
    testing::write_file(dir.path() / "sfx", archive_);

    archive_handle* handle = nullptr;
    ASSERT_EQ(arc_open(&handle, dir.internal("sfx"), 0x105), OK);
    command_options options;
    options.yes_all = true;
    options.quiet = true;
    options.force = c.force;
    options.has_dir = true;
    options.dir = dir.internal("out");
    long calls = 0;
    const testing::console_run run = testing::capture_console([&] {
      fault_injection::arm(number, c.error_number, c.kind);
      const bool succeeded = run_command(cmd_extract, *handle, options);
      calls = fault_injection::calls();
      fault_injection::disarm();
      return succeeded;
    });
    const std::string failed = fault_injection::failed_call();
    arc_close(handle);
    SCOPED_TRACE("failed: " + failed);

    EXPECT_FALSE(run.succeeded);
    bool all_new = true;
    bool any_new = false;
    std::map<std::string, std::string> found;
    for (const auto& item : fs::recursive_directory_iterator(out)) {
      found[item.path().lexically_relative(out).generic_string()] = content_of(item);
    }
    std::vector<std::string> leftovers;
    for (const auto& [path, content] : found) {
      SCOPED_TRACE(path);
      const auto expected = expected_paths().find(path);
      if (expected == expected_paths().end()) {
        leftovers.push_back(path);
        continue;
      }
      EXPECT_TRUE(content == expected->second.before || content == expected->second.after);
      all_new = all_new && content == expected->second.after;
      any_new = any_new || (content != expected->second.before);
    }
    for (const auto& path : leftovers) {
      SCOPED_TRACE(path);
      const std::string name = fs::path(path).filename().string();
      // The probe comes before every entry; with it in place, the only
      // allocation left is the one of its own removal.
      const bool probe_removal_without_memory = c.kind == fault_kind::allocation && !any_new &&
                                                name.rfind("chkspc", 0) == 0;
      EXPECT_TRUE(is_own_leftover(name) && (failed == "unlink " + (out / path).string() ||
                                            probe_removal_without_memory));
    }
    for (const auto& [path, expected] : expected_paths()) {
      if (expected.before) {
        EXPECT_EQ(found.count(path), 1u) << path << " was lost";
      }
      all_new = all_new && found.count(path) == 1;
    }
    EXPECT_EQ(testing::read_file(dir.path() / "outside" / "sentinel"), SENTINEL);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "outside"), fs::directory_iterator()),
              1);
    const std::string refusal = "link/evil.txt: Unsafe path refused.\n";
    if (all_new) {
      const bool reported_late = c.kind == fault_kind::allocation &&
                                 run.err.find(": Out of memory.\n") != std::string::npos;
      EXPECT_TRUE(run.err == refusal || reported_late) << run.err;
    } else {
      EXPECT_TRUE(!run.err.empty() && run.err != refusal) << run.err;
    }
    if (calls < number) {
      // No call failed: the extraction as it runs without faults.
      EXPECT_EQ(failed, "");
      EXPECT_TRUE(all_new);
      break;
    }
  }
  // Every run before the last failed a call: without one, nothing was tried.
  EXPECT_GT(number, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ExtractFaults,
    ::testing::Values(
        fault_case{"InputOutputError", false, EIO, fault_kind::system_call, 1},
        fault_case{"InputOutputErrorForced", true, EIO, fault_kind::system_call, 1},
        fault_case{"NoSpaceForced", true, ENOSPC, fault_kind::system_call, 1},
        fault_case{"InputOutputErrorOnFourThreads", true, EIO, fault_kind::system_call, 4},
        fault_case{"OutOfMemory", false, ENOMEM, fault_kind::allocation, 1},
        fault_case{"OutOfMemoryForced", true, ENOMEM, fault_kind::allocation, 1},
        fault_case{"OutOfMemoryOnFourThreads", true, ENOMEM, fault_kind::allocation, 4}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace vorn
