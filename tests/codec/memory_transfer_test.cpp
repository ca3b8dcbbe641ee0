#include "codec/memory_transfer.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "codec/crc32.hpp"

namespace vorn {
namespace {

struct recorded {
  std::uint32_t offset, length, consumed;
  bool operator==(const recorded&) const = default;
};

std::vector<recorded> writes_of(const memory_transfer& transfer) {
  std::vector<recorded> writes;
  for (const auto& write : transfer.writes) {
    writes.push_back({write.offset, write.length, write.consumed});
  }
  return writes;
}

// Kept or only counted, the writes are recorded alike and their CRC is the
// one of the bytes, and the output limit counts bytes not kept too.
TEST(MemoryTransfer, WritesAreRecordedAndChecksummedWhetherKeptOrNot) {
  const std::string first = "abcdef", second = "ghij", third = "k";
  std::uint32_t expected_crc = 0xFFFFFFFFu;
  crc32_update(expected_crc, "abcdefghij", 10);
  for (const bool keep : {true, false}) {
    memory_transfer transfer;
    transfer.keep_output = keep;
    transfer.output_limit = 10;
    transfer_context context;
    context.user_data = &transfer;
    context.consumed = 3;
    EXPECT_EQ(memory_write(first.data(), 6, context), 1);
    context.consumed = 7;
    EXPECT_EQ(memory_write(second.data(), 4, context), 1);
    EXPECT_EQ(memory_write(third.data(), 1, context), 0) << keep;
    EXPECT_TRUE(transfer.refused);
    EXPECT_EQ(writes_of(transfer), (std::vector<recorded>{{0, 6, 3}, {6, 4, 7}}));
    EXPECT_EQ(transfer.crc, expected_crc);
    EXPECT_EQ(transfer.output_size, 10u);
    EXPECT_EQ(std::string(transfer.output.begin(), transfer.output.end()),
              keep ? "abcdefghij" : "");
  }
}

}  // namespace
}  // namespace vorn
