/*
 * Runs the stored codec on scripted read and write functions, so a test decides what each read
 * returns and sees which lengths reach the writer. The script travels in the context's user_data,
 * and run_stored makes the create, run and destroy calls around it. The last test puts every
 * eight-bit method number through the codec lookup.
 */
#include "codec/stored.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "archive/result_code.hpp"
#include "codec/codec.hpp"
#include "codec/methods.hpp"

namespace vorn {
namespace {

// Read and write functions that script what the transfer sees.
struct script {
  std::vector<int> read_results;  // returned in turn; 0 once exhausted
  std::size_t reads = 0;
  std::vector<int> write_lengths;
  int write_result = 1;
};

script& script_of(transfer_context& context) { return *static_cast<script*>(context.user_data); }

// Leaves the buffer unfilled, since these tests look at counts only. A script with no results left
// returns 0, which the codec takes as the end of the data.
int scripted_read(void*, std::uint32_t wanted, transfer_context& context) {
  auto& s = script_of(context);
  EXPECT_EQ(wanted, STORED_BUFFER_SIZE);
  return s.reads < s.read_results.size() ? s.read_results[s.reads++] : 0;
}

int scripted_write(const void*, int length, transfer_context& context) {
  auto& s = script_of(context);
  s.write_lengths.push_back(length);
  return s.write_result;
}

int run_stored(script& s) {
  transfer_context context;
  context.user_data = &s;
  void* state = nullptr;
  EXPECT_EQ(stored_create(&state), OK);
  EXPECT_NE(state, nullptr);
  const int result = stored_run(state, scripted_read, scripted_write, context);
  EXPECT_EQ(stored_destroy(state), OK);
  return result;
}

TEST(StoredRun, EmptyDataEndsWithoutAWrite) {
  script s;
  EXPECT_EQ(run_stored(s), OK);
  EXPECT_TRUE(s.write_lengths.empty());
}

TEST(StoredRun, PassesEveryReadCountToTheWriterUntilTheEnd) {
  script s;
  s.read_results = {65536, 1};
  EXPECT_EQ(run_stored(s), OK);
  EXPECT_EQ(s.write_lengths, (std::vector<int>{65536, 1}));
}

TEST(StoredRun, FailedReadEndsAsCorruptWithoutReachingTheWriter) {
  script s;
  // The 100 is written before the -1 ends the run, so the 50 is not asked for and reads stays at
  // 2.
  s.read_results = {100, -1, 50};
  EXPECT_EQ(run_stored(s), ERR_CORRUPT);
  EXPECT_EQ(s.write_lengths, (std::vector<int>{100}));
  EXPECT_EQ(s.reads, 2u);
}

TEST(StoredRun, FailedWriteIsDiskFullWithoutAFurtherRead) {
  script s;
  s.read_results = {10, 20};
  s.write_result = 0;
  EXPECT_EQ(run_stored(s), ERR_DISK_FULL);
  EXPECT_EQ(s.reads, 1u);
}

TEST(CodecOps, OnlyStoredVorZstdAndGroupedHaveOperations) {
  // An int counter can reach 256 and end the loop; an eight-bit one would wrap from 255 to 0.
  for (int method = 0; method < 256; ++method) {
    const codec_ops* ops = find_codec_ops(static_cast<std::uint8_t>(method));
    if (method == METHOD_STORED || method == METHOD_VOR || method == METHOD_ZSTD ||
        method == METHOD_GROUPED) {
      ASSERT_NE(ops, nullptr) << method;
      EXPECT_NE(ops->create, nullptr);
      EXPECT_NE(ops->destroy, nullptr);
      EXPECT_NE(ops->run, nullptr);
    } else {
      EXPECT_EQ(ops, nullptr) << method;
    }
  }
  EXPECT_EQ(find_codec_ops(METHOD_STORED)->run, &stored_run);
}

}  // namespace
}  // namespace vorn
