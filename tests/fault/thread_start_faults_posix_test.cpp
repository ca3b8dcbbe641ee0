// Threads the system will not start change nothing but the speed. With every
// thread start failing from the first, the second, ... on, as under a
// process limit, the pool goes on with the workers it has, the commands
// print and write exactly what they do on one thread, and the encoder makes
// the same bytes.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "archive/archive.hpp"
#include "archive/writing/header_encoding.hpp"
#include "archive/writing/sfx_assembly.hpp"
#include "archive/writing/writer.hpp"
#include "codec/vor_encoder.hpp"
#include "concurrency/worker_pool.hpp"
#include "frontend/command_line.hpp"
#include "frontend/extract_command.hpp"
#include "frontend/run_command.hpp"
#include "frontend/test_entries_command.hpp"
#include "platform/fault_injection.hpp"
#include "tests/frontend/console_capture.hpp"
#include "tests/support/image_edit.hpp"
#include "tests/support/temp_dir.hpp"

namespace vorn {
namespace {

namespace fs = std::filesystem;
using fault_injection::fault_kind;

constexpr unsigned THREADS = 4;

// Thread starts fail from `first_failing` on while `work` runs.
template <typename Work>
auto with_starts_failing_from(long first_failing, Work work) {
  fault_injection::arm(first_failing, EAGAIN, fault_kind::thread_start, true);
  auto result = work();
  fault_injection::disarm();
  return result;
}

std::string text_of(std::size_t size, unsigned seed) {
  std::string text;
  for (std::size_t i = 0; text.size() < size; ++i) {
    text += "line " + std::to_string(i * seed % 1000) + " of " + std::to_string(seed) + "\n";
  }
  text.resize(size);
  return text;
}

TEST(ThreadStartFaults, PoolKeepsTheWorkersThatStarted) {
  struct counting_job final : pool_job {
    void run(unsigned) override { ++runs; }
    int runs = 0;
  };
  for (long first_failing = 1; first_failing <= THREADS + 1; ++first_failing) {
    SCOPED_TRACE(first_failing);
    counting_job job;
    const unsigned workers = with_starts_failing_from(first_failing, [&] {
      worker_pool pool(THREADS);
      if (pool.size() > 0) {
        pool.submit(job);
        job.wait();
      }
      return pool.size();
    });
    EXPECT_EQ(workers, std::min<unsigned>(static_cast<unsigned>(first_failing) - 1, THREADS));
    EXPECT_EQ(job.runs, workers > 0 ? 1 : 0);
  }
}

TEST(ThreadStartFaults, EncoderMakesTheSameBytes) {
  const std::string text = text_of(20 * 32768 + 5, 7);
  const std::span input(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  std::vector<std::uint8_t> alone;
  vor_encode(input, alone, 1);
  for (long first_failing = 1; first_failing <= THREADS; ++first_failing) {
    const auto shared = with_starts_failing_from(first_failing, [&] {
      std::vector<std::uint8_t> out;
      vor_encode(input, out, THREADS);
      return out;
    });
    EXPECT_EQ(shared, alone) << "starts failing from " << first_failing;
  }
}

// What a command leaves: its output, its result and the files it wrote.
struct command_run {
  testing::console_run console;
  std::map<std::string, std::string> files;
  bool operator==(const command_run& other) const {
    return console.succeeded == other.console.succeeded && console.out == other.console.out &&
           console.err == other.console.err && files == other.files;
  }
};

// With VOR and with method 7 (dictionary, frames side by side).
class ThreadStartFaultsInCommands : public ::testing::TestWithParam<std::uint8_t> {
 protected:
  void SetUp() override {
    std::vector<writer_entry> entries;
    for (unsigned i = 0; i < 30; ++i) {
      entries.push_back(file_entry("f" + std::to_string(i), text_of(100 + i * 3001 % 50000, i)));
    }
    entries.push_back(file_entry("big", text_of(9u << 20, 99)));  // decoded at its turn
    entries.push_back(file_entry("stored", "plain").with_method(method_policy::stored));
    entries.push_back(directory_entry("dir"));
    writer_options options;
    options.compression = GetParam();
    auto image = build_sfx(std::string(64, 'S'), entries, options);
    // One entry fails its check, so that a message comes among the progress.
    testing::increment_byte(image.bytes, testing::field_at(image.entries[11], ENTRY_CRC_OFFSET));
    testing::write_file(dir_.path() / "sfx", image.bytes);
  }
  void TearDown() override { set_decode_threads(0); }

  // Each run extracts into the same, fresh directory, so that the messages
  // name the same paths.
  command_run run(command_fn command, unsigned threads) {
    const fs::path target = dir_.path() / "out";
    fs::remove_all(target);
    set_decode_threads(threads);
    archive_handle* handle = nullptr;
    EXPECT_EQ(arc_open(&handle, dir_.internal("sfx"), 0x105), 0);
    command_options options;
    options.force = true;
    options.has_dir = true;
    options.dir = dir_.internal("out");
    command_run seen;
    seen.console = testing::capture_console([&] { return run_command(command, *handle, options); });
    arc_close(handle);
    if (fs::exists(target)) {
      for (const auto& item : fs::recursive_directory_iterator(target)) {
        seen.files[item.path().lexically_relative(target).generic_string()] =
            item.is_directory() ? "directory" : testing::read_file(item.path());
      }
    }
    return seen;
  }

  testing::temp_dir dir_;
};

TEST_P(ThreadStartFaultsInCommands, TestAndExtractAreWhatOneThreadDoes) {
  for (const command_fn command : {cmd_test, cmd_extract}) {
    const command_run alone = run(command, 1);
    EXPECT_FALSE(alone.console.err.empty());  // the damaged entry
    for (long first_failing = 1; first_failing <= THREADS; ++first_failing) {
      const command_run shared =
          with_starts_failing_from(first_failing, [&] { return run(command, THREADS); });
      EXPECT_TRUE(shared == alone) << "starts failing from " << first_failing << ":\n"
                                   << shared.console.err;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Methods, ThreadStartFaultsInCommands, ::testing::Values(METHOD_VOR, METHOD_ZSTD),
                         [](const auto& method) { return method.param == METHOD_VOR ? "Vor" : "Zstd"; });

}  // namespace
}  // namespace vorn
