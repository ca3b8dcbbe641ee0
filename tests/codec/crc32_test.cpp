/*
 * Checks the CRC-32 code against a published check value and a slow bit-by-bit reference, over
 * varied lengths, split points and start offsets. The running register starts at all ones and
 * holds the uncomplemented value; crc32_of returns the complement. Piecewise callers therefore
 * initialise once, update in data order, and complement the register themselves at the end.
 */
#include "codec/crc32.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace vorn {
namespace {

// Reference: the bitwise definition, one bit at a time.
std::uint32_t bitwise_crc32(const std::vector<unsigned char>& data) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : data) {
    crc ^= byte;
    // The low bit leaves first; the polynomial is folded in only when that bit is 1, which is the
    // reflected form of the CRC.
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1u) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return ~crc;
}

std::vector<unsigned char> random_bytes(std::size_t size, unsigned seed) {
  std::mt19937 generator(seed);
  std::vector<unsigned char> bytes(size);
  // The cast keeps the low eight bits of each draw. A fixed seed gives the same bytes on each run,
  // so a failure can be repeated.
  for (auto& byte : bytes) byte = static_cast<unsigned char>(generator());
  return bytes;
}

TEST(Crc32, CheckValueOfTheNineDigits) {
  const std::string digits = "123456789";
  EXPECT_EQ(crc32_of(digits.data(), 9), 0xCBF43926u);
}

TEST(Crc32, EmptyInputLeavesTheRegisterAtAllOnes) {
  std::uint32_t crc_register;
  crc32_init(crc_register);
  EXPECT_EQ(crc_register, 0xFFFFFFFFu);
  crc32_update(crc_register, nullptr, 0);
  EXPECT_EQ(crc_register, 0xFFFFFFFFu);
  // The finished value is ~0xFFFFFFFF = 0, although the register itself stays at all ones.
  EXPECT_EQ(crc32_of("", 0), 0u);
}

TEST(Crc32, MatchesTheBitwiseDefinitionAtEveryLengthAroundTheSliceWidth) {
  const auto bytes = random_bytes(100, 1);
  for (std::size_t length = 0; length <= bytes.size(); ++length) {
    std::vector<unsigned char> prefix(bytes.begin(), bytes.begin() + static_cast<long>(length));
    EXPECT_EQ(crc32_of(prefix.data(), static_cast<std::uint32_t>(length)), bitwise_crc32(prefix))
        << "length " << length;
  }
}

TEST(Crc32, PiecewiseEqualsWholeAtEverySplitPoint) {
  const auto bytes = random_bytes(257, 2);
  const auto size = static_cast<std::uint32_t>(bytes.size());
  const std::uint32_t whole = crc32_of(bytes.data(), size);
  // Both ends are included: split 0 and split 257 make one of the two updates empty, which must
  // leave the register unchanged.
  for (std::uint32_t split = 0; split <= size; ++split) {
    std::uint32_t crc_register;
    crc32_init(crc_register);
    crc32_update(crc_register, bytes.data(), split);
    crc32_update(crc_register, bytes.data() + split, size - split);
    EXPECT_EQ(~crc_register, whole) << "split at " << split;
  }
}

TEST(Crc32, UnalignedStartGivesTheSameValue) {
  const auto bytes = random_bytes(1000, 3);
  for (std::size_t offset = 0; offset < 16; ++offset) {
    // The reference gets its own copy of the tail, while crc32_of reads in place from the shifted
    // address.
    std::vector<unsigned char> tail(bytes.begin() + static_cast<long>(offset), bytes.end());
    EXPECT_EQ(crc32_of(bytes.data() + offset, static_cast<std::uint32_t>(tail.size())),
              bitwise_crc32(tail));
  }
}

}  // namespace
}  // namespace vorn
