/*
 * Tests the adapters that carry an entry's bytes between descriptors and a codec: reads bounded by
 * the compressed size, writes that checksum and report, and a variant that does so without
 * writing. The fixture builds contexts over files in a temporary directory, with a callback that
 * appends each report to progress_. A context holds only the raw descriptor, so the fixture's
 * handle has to stay open while the context is in use. The running crc is kept inverted, which is
 * why tests compare its complement with crc32_of.
 */
#include "codec/transfer.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "archive/result_code.hpp"
#include "codec/crc32.hpp"
#include "codec/stored.hpp"
#include "platform/file.hpp"
#include "tests/support/temp_dir.hpp"

namespace vorn {
namespace {

void record_progress(unsigned permille, void* user_data) {
  static_cast<std::vector<unsigned>*>(user_data)->push_back(permille);
}

class Transfer : public ::testing::Test {
 protected:
  // Opens a file holding `bytes` for reading as the transfer's input.
  transfer_context input_of(const std::string& bytes, std::uint32_t compressed_size) {
    testing::write_file(dir_.path() / "input", bytes);
    EXPECT_TRUE(input_.open(dir_.internal("input"), OPEN_BINARY | OPEN_READ_ONLY,
                            SHARE_DENY_WRITE, PERMISSION_READ_WRITE));
    transfer_context context;
    context.in_fd = input_.descriptor();
    context.compressed_size = compressed_size;
    context.progress = record_progress;
    context.user_data = &progress_;
    return context;
  }

  // A context writing to a new file "output", reporting into progress_.
  transfer_context output_of() {
    EXPECT_TRUE(output_.open(dir_.internal("output"), OPEN_BINARY | OPEN_READ_WRITE | OPEN_CREATE,
                             SHARE_DENY_READ_WRITE, PERMISSION_READ_WRITE));
    transfer_context context;
    context.out_fd = output_.descriptor();
    context.progress = record_progress;
    context.user_data = &progress_;
    return context;
  }

  // Members are destroyed in reverse order, so both handles go before the directory that holds
  // their files.
  testing::temp_dir dir_;
  file_handle input_;
  file_handle output_;
  std::vector<unsigned> progress_;
};

TEST_F(Transfer, PermilleFollowsTheCompressedBytesConsumed) {
  struct permille_case {
    std::uint32_t consumed, compressed_size;
    unsigned permille;
  };
  // The quotient is rounded down: 65536 * 1000 / 65537 is 999, so 1000 appears only once all input
  // is consumed. An entry of size 0 counts as complete instead of dividing by zero. The last case
  // needs a product wider than 32 bits.
  for (const auto& c : {permille_case{1, 3, 333}, permille_case{65536, 65537, 999},
                        permille_case{0, 10, 0}, permille_case{10, 10, 1000},
                        permille_case{0, 0, 1000}, permille_case{4294967294u, 4294967295u, 999}}) {
    transfer_context context;
    context.consumed = c.consumed;
    context.compressed_size = c.compressed_size;
    EXPECT_EQ(transfer_permille(context), c.permille) << c.consumed << "/" << c.compressed_size;
  }
}

TEST_F(Transfer, ReadTakesTheEntrysDataAndNothingBehindIt) {
  auto context = input_of("0123456789", 4);
  // With start 3 and size 4 the entry is "3456". The first read takes "345", so the request for 16
  // bytes gets the one left, and the next gets 0 although "789" still follows in the file.
  context.in_start = 3;
  char buffer[16] = {};
  EXPECT_EQ(transfer_read(buffer, 3, context), 3);
  EXPECT_EQ(std::string(buffer, 3), "345");
  // Whoever else moves the descriptor's position, the entry's data follow.
  input_.seek(9, SEEK_FROM_START);
  EXPECT_EQ(transfer_read(buffer, 16, context), 1);
  EXPECT_EQ(buffer[0], '6');
  EXPECT_EQ(context.consumed, 4u);
  EXPECT_EQ(transfer_read(buffer, 65536, context), 0);
}

TEST_F(Transfer, FailedReadIsPassedOnAndNotCounted) {
  transfer_context context;
  context.in_fd = -1;
  context.compressed_size = 10;
  char buffer[4];
  EXPECT_EQ(transfer_read(buffer, 4, context), -1);
  EXPECT_EQ(context.consumed, 0u);
}

struct stored_progress_case {
  std::size_t size;
  std::vector<unsigned> progress;
};

class StoredTransferProgress : public Transfer,
                               public ::testing::WithParamInterface<stored_progress_case> {};

// Each read of up to 65536 bytes becomes one write and so one report. 65537 bytes give two, at
// 65536/65537 (999) and at the end (1000); an empty entry has no write and reports nothing.
TEST_P(StoredTransferProgress, ReportsOncePerWrite) {
  const std::string data(GetParam().size, 'x');
  auto context = input_of(data, static_cast<std::uint32_t>(data.size()));
  EXPECT_EQ(stored_run(nullptr, transfer_read, transfer_test, context), OK);
  EXPECT_EQ(progress_, GetParam().progress);
  EXPECT_EQ(~context.crc, crc32_of(data.data(), static_cast<std::uint32_t>(data.size())));
}

INSTANTIATE_TEST_SUITE_P(BufferBoundaries, StoredTransferProgress,
                         ::testing::Values(stored_progress_case{0, {}},
                                           stored_progress_case{65536, {1000}},
                                           stored_progress_case{65537, {999, 1000}}));

TEST_F(Transfer, WriteChecksumsWritesAndReports) {
  auto context = output_of();
  context.compressed_size = 2;
  // One of two compressed bytes consumed gives 500, whatever the number of bytes written: progress
  // follows the input, not the output.
  context.consumed = 1;
  EXPECT_NE(transfer_write("abc", 3, context), 0);
  // The handle was opened denying others reading and writing, so it is closed before the file is
  // read back.
  output_.close();
  EXPECT_EQ(testing::read_file(dir_.path() / "output"), "abc");
  EXPECT_EQ(~context.crc, crc32_of("abc", 3));
  EXPECT_EQ(progress_, (std::vector<unsigned>{500}));
}

TEST_F(Transfer, FailedWriteReturnsZeroAfterChecksummingAndReporting) {
  transfer_context context;
  // No file can have descriptor -1, so the write itself fails, after the checksum and the report.
  // No sizes are set, hence the 1000 of an empty entry.
  context.out_fd = -1;
  context.progress = record_progress;
  context.user_data = &progress_;
  EXPECT_EQ(transfer_write("abc", 3, context), 0);
  EXPECT_EQ(~context.crc, crc32_of("abc", 3));
  EXPECT_EQ(progress_, (std::vector<unsigned>{1000}));
}

TEST_F(Transfer, PrecomputedCrcIsLeftAsItIs) {
  auto context = output_of();
  context.crc = 0x12345678u;
  // With this flag set both adapters leave crc alone, yet still write, where they do, and report.
  context.crc_precomputed = true;
  EXPECT_NE(transfer_write("abc", 3, context), 0);
  EXPECT_NE(transfer_test("def", 3, context), 0);
  output_.close();
  EXPECT_EQ(context.crc, 0x12345678u);
  EXPECT_EQ(testing::read_file(dir_.path() / "output"), "abc");
  EXPECT_EQ(progress_, (std::vector<unsigned>{1000, 1000}));
}

TEST_F(Transfer, TestAdapterOnlyChecksumsAndReports) {
  transfer_context context;
  context.compressed_size = 0;
  EXPECT_NE(transfer_test("123456789", 9, context), 0);
  EXPECT_EQ(~context.crc, 0xCBF43926u);
}

// Both adapters take the output up to its limit and refuse the write that
// would pass it whole: nothing of it written, checksummed or reported.
TEST_F(Transfer, WritesStopAtTheOutputLimit) {
  for (const write_fn adapter : {write_fn{transfer_write}, write_fn{transfer_test}}) {
    progress_.clear();
    auto context = output_of();
    // "abc" brings the output to 3; "def" would make it 6 and is refused whole. The refusal does
    // not block later writes that fit, so "de" fills it to exactly 5 and then even one byte is too
    // many. Two accepted writes make two reports.
    context.output_limit = 5;
    EXPECT_NE(adapter("abc", 3, context), 0);
    EXPECT_EQ(adapter("def", 3, context), 0);
    EXPECT_TRUE(context.wrong_size);
    EXPECT_NE(adapter("de", 2, context), 0);
    EXPECT_EQ(adapter("f", 1, context), 0);
    EXPECT_EQ(context.produced, 5u);
    EXPECT_EQ(~context.crc, crc32_of("abcde", 5));
    EXPECT_EQ(progress_.size(), 2u);
    output_.close();
    EXPECT_EQ(testing::read_file(dir_.path() / "output"),
              adapter == write_fn{transfer_write} ? "abcde" : "");
    std::filesystem::remove(dir_.path() / "output");
  }
}

}  // namespace
}  // namespace vorn
