#include "codec/vor_decoder.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "archive/result_code.hpp"
#include "codec/vor_encoder.hpp"
#include "tests/support/hex.hpp"
#include "tests/support/memory_transfer.hpp"

namespace vorn {
namespace {

using testing::bytes_of;
using testing::from_hex;
using testing::memory_transfer;

constexpr codec_ops VOR_OPS{vor_create, vor_destroy, vor_run};

std::vector<std::uint8_t> header(unsigned word) {
  return {static_cast<std::uint8_t>(word >> 8), static_cast<std::uint8_t>(word)};
}

std::vector<std::uint8_t> operator+(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct stream_case {
  const char* name;
  const char* stream;  // hex
  int result;
  std::string output;
};
void PrintTo(const stream_case& c, std::ostream* os) { *os << c.name; }


class VorWorkedStream : public ::testing::TestWithParam<stream_case> {};

TEST_P(VorWorkedStream, DecodesOrFailsAsExpected) {
  const stream_case& c = GetParam();
  const std::vector<std::uint8_t> stream = from_hex(c.stream);
  memory_transfer transfer(stream);
  EXPECT_EQ(transfer.run(VOR_OPS), c.result);
  EXPECT_EQ(transfer.output, bytes_of(c.output));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VorWorkedStream,
    ::testing::Values(
        // a b c a with fresh eight-bit codes; b (1010) and c (1011) in
        // contexts used once; length 6 from position 3; end of block in
        // context c (000000001); two zero bits of padding.
        stream_case{"Abcabcabcabc", "00 07 62 63 64 62 AB 30 04", OK, "abcabcabcabc"},
        stream_case{"AbcabcabcabcByteAppended", "00 08 62 63 64 62 AB 30 04 00", ERR_UNKNOWN, ""},
        stream_case{"AbcabcabcabcLastByteRemoved", "00 06 62 63 64 62 AB 30", ERR_UNKNOWN, ""},
        // a a a (1010) a (00), length 6 from position 3 (a copy at distance
        // 1), end of block 00000000001.
        stream_case{"TenA", "00 05 62 62 A0 C0 04", OK, "aaaaaaaaaa"},
        stream_case{"TenAByteAppended", "00 06 62 62 A0 C0 04 FF", ERR_UNKNOWN, ""},
        stream_case{"TenALastByteRemoved", "00 04 62 62 A0 C0", ERR_UNKNOWN, ""},
        // Three literals and the end of block; no prediction holds.
        stream_case{"Abc", "00 05 62 63 64 00 80", OK, "abc"},
        stream_case{"AbcByteAppended", "00 06 62 63 64 00 80 00", ERR_UNKNOWN, ""},
        stream_case{"AbcLastByteRemoved", "00 04 62 63 64 00", ERR_UNKNOWN, ""},
        // As TenA up to the copy: length 31 (11111) asks for another length,
        // 0 (00000); end of block 00000000001.
        stream_case{"CopyOf31", "00 06 62 62 A3 E0 00 20", OK, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
        // Lengths 31 (11111), 31 (now 100), 0 (00000).
        stream_case{"CopyOf62", "00 06 62 62 A3 F0 00 04", OK,
                    "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
        // Blocks are independent: the second abc predicts nothing from the first.
        stream_case{"TwoBlocks", "00 05 62 63 64 00 80 00 05 62 63 64 00 80", OK, "abcabc"},
        // Stored blocks of the bytes 2 and 0 (logarithms 1 and none), then 1 (255).
        stream_case{"StoredBlocks", "80 02 02 00 80 01 01", OK, std::string("\x01\x00\xFF", 3)},
        stream_case{"Empty", "", OK, ""},
        // Headers or payloads cut short; blocks before stay written.
        stream_case{"SingleTrailingByte", "00 05 62 63 64 00 80 00", ERR_CORRUPT, "abc"},
        stream_case{"PayloadShort", "00 05 62 63 64 00 80 00 05 62 63", ERR_CORRUPT, "abc"},
        stream_case{"StoredPayloadShort", "80 03 02 04", ERR_CORRUPT, ""},
        stream_case{"FailedBlockAfterGoodOne", "00 05 62 63 64 00 80 00 04 62 63 64 00", ERR_UNKNOWN,
                    "abc"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(VorDecoder, StoredHeaderWithZeroLengthCarries32768Bytes) {
  std::vector<std::uint8_t> stream = header(0x8000);
  for (unsigned i = 0; i < VOR_BLOCK_SIZE; ++i) stream.push_back(static_cast<std::uint8_t>(i * 7));
  memory_transfer transfer(stream);
  ASSERT_EQ(transfer.run(VOR_OPS), OK);
  ASSERT_EQ(transfer.output.size(), VOR_BLOCK_SIZE);
  for (unsigned i = 0; i < VOR_BLOCK_SIZE; ++i) {
    ASSERT_EQ(transfer.output[i], STORED_SUB_TABLE[static_cast<std::uint8_t>(i * 7)]) << i;
  }
  EXPECT_EQ(transfer.write_lengths, std::vector<int>{32768});
}

// A block whose compressed payload is exactly `size` bytes. Random bytes
// compress to a little more than their own count, so for some seed a binary
// search over the count lands on it.
std::vector<std::uint8_t> block_with_payload_of(std::size_t size, std::vector<std::uint8_t>& payload) {
  for (std::uint32_t seed = 1;; ++seed) {
    std::vector<std::uint8_t> random(size);
    std::uint32_t state = seed;
    for (auto& byte : random) {
      state = state * 1664525u + 1013904223u;
      byte = static_cast<std::uint8_t>(state >> 24);
    }
    auto payload_of = [&](std::size_t count) {
      payload.clear();
      vor_compress_block(std::span(random).first(count), payload);
      return payload.size();
    };
    std::size_t low = 2;
    std::size_t high = size;  // compresses to more than `size`
    while (low < high) {
      const std::size_t middle = (low + high) / 2;
      if (payload_of(middle) < size) low = middle + 1;
      else high = middle;
    }
    if (payload_of(low) == size) return {random.begin(), random.begin() + static_cast<long>(low)};
  }
}

TEST(VorDecoder, CompressedHeaderWithZeroLengthCarries32768PayloadBytes) {
  std::vector<std::uint8_t> payload;
  const std::vector<std::uint8_t> input = block_with_payload_of(VOR_BLOCK_SIZE, payload);
  ASSERT_LE(input.size(), VOR_BLOCK_SIZE);
  const std::vector<std::uint8_t> stream = header(0x0000) + payload;
  memory_transfer transfer(stream);
  EXPECT_EQ(transfer.run(VOR_OPS), OK);
  EXPECT_EQ(transfer.output, input);
  EXPECT_EQ(transfer.read_requests, (std::vector<std::uint32_t>{2, 32768, 2}));
}

TEST(VorDecoder, AsksForExactlyTheHeaderAndThePayload) {
  const std::vector<std::uint8_t> stream = from_hex("80 01 02  00 05 62 63 64 00 80  80 02 04 08");
  memory_transfer transfer(stream);
  ASSERT_EQ(transfer.run(VOR_OPS), OK);
  EXPECT_EQ(transfer.read_requests, (std::vector<std::uint32_t>{2, 1, 2, 5, 2, 2, 2}));
  EXPECT_EQ(transfer.write_lengths, (std::vector<int>{1, 3, 2}));
  EXPECT_EQ(transfer.output, (std::vector<std::uint8_t>{1, 'a', 'b', 'c', 2, 3}));
}

// A read function hands out at most `read_limit` bytes a call. The decoder
// takes a short count as the end of the entry's data (what the transfer
// adapter gives at the end), so a block whose header or payload does not come
// in one call ends the transfer as corrupt, after the blocks before it.
struct chunk_case {
  std::uint32_t read_limit;
  int result;
  std::size_t blocks_written;
};
void PrintTo(const chunk_case& c, std::ostream* os) { *os << "read limit " << c.read_limit; }


class VorChunkedRead : public ::testing::TestWithParam<chunk_case> {};

TEST_P(VorChunkedRead, ShortCountEndsTheDataAtThatBlock) {
  // Payloads of 1, 5 and 7 bytes.
  const std::vector<std::uint8_t> stream =
      from_hex("80 01 02  00 05 62 63 64 00 80  00 07 62 63 64 62 AB 30 04");
  memory_transfer transfer(stream);
  transfer.read_limit = GetParam().read_limit;
  EXPECT_EQ(transfer.run(VOR_OPS), GetParam().result);
  EXPECT_EQ(transfer.write_lengths.size(), GetParam().blocks_written);
  const std::string all = std::string("\x01") + "abc" + "abcabcabcabc";
  const std::size_t lengths[] = {0, 1, 4, 16};
  EXPECT_EQ(transfer.output, bytes_of(all.substr(0, lengths[GetParam().blocks_written])));
}

INSTANTIATE_TEST_SUITE_P(Limits, VorChunkedRead,
                         ::testing::Values(chunk_case{1, ERR_CORRUPT, 0}, chunk_case{2, ERR_CORRUPT, 1},
                                           chunk_case{4, ERR_CORRUPT, 1}, chunk_case{5, ERR_CORRUPT, 2},
                                           chunk_case{6, ERR_CORRUPT, 2}, chunk_case{7, OK, 3},
                                           chunk_case{65536, OK, 3}));

TEST(VorDecoder, FailedReadOfAHeaderOrAPayloadIsCorrupt) {
  const std::vector<std::uint8_t> stream = from_hex("00 05 62 63 64 00 80  00 05 62 63 64 00 80");
  for (std::size_t good_reads = 0; good_reads < 4; ++good_reads) {
    memory_transfer transfer(stream);
    transfer.reads_before_error = good_reads;
    EXPECT_EQ(transfer.run(VOR_OPS), ERR_CORRUPT) << good_reads;
    EXPECT_EQ(transfer.output.size(), 3 * (good_reads / 2)) << good_reads;
  }
}

TEST(VorDecoder, RefusedWriteIsDiskFullAndStopsReading) {
  const std::vector<std::uint8_t> stream = from_hex("00 05 62 63 64 00 80  80 01 02  80 01 02");
  memory_transfer transfer(stream);
  transfer.writes_before_refusal = 1;
  EXPECT_EQ(transfer.run(VOR_OPS), ERR_DISK_FULL);
  EXPECT_EQ(transfer.read_requests.size(), 4u);
  EXPECT_EQ(transfer.write_lengths, (std::vector<int>{3, 1}));
}

TEST(VorDecoder, NullStateIsAnInvalidHandle) {
  memory_transfer transfer({});
  EXPECT_EQ(vor_run(nullptr, testing::memory_read, testing::memory_write, transfer.context),
            ERR_INVALID_HANDLE);
  EXPECT_TRUE(transfer.read_requests.empty());
  EXPECT_EQ(vor_destroy(nullptr), ERR_INVALID_HANDLE);
}

TEST(VorDecoder, CreateGivesAZeroFilledStateWithItsSubstitutionTable) {
  void* pointer = nullptr;
  ASSERT_EQ(vor_create(&pointer), OK);
  ASSERT_NE(pointer, nullptr);
  const auto& state = *static_cast<const vor_state*>(pointer);
  EXPECT_EQ(state.stored_sub_table, STORED_SUB_TABLE);
  EXPECT_EQ(state.predict_table[0], 0);
  EXPECT_EQ(state.literal_trees[127][255][1], 0);
  EXPECT_EQ(vor_destroy(pointer), OK);
}

// Blocks built with the encoder's block compressor and lengths of our choice,
// decoded by vor_decode_block straight from buffers of their exact sizes.
class VorDecodeBlock : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(vor_create(&pointer_), OK); }
  void TearDown() override { vor_destroy(pointer_); }

  std::optional<std::uint32_t> decode(const std::vector<std::uint8_t>& payload, bool stored = false) {
    return vor_decode_block(*static_cast<vor_state*>(pointer_), payload.data(),
                            static_cast<std::uint32_t>(payload.size()), stored, output_.data());
  }

  void* pointer_ = nullptr;
  std::vector<std::uint8_t> output_ = std::vector<std::uint8_t>(VOR_BLOCK_SIZE);
};

TEST_F(VorDecodeBlock, LiteralPastTheFullOutputFails) {
  // Lengths that end every copy by byte 32,768, so byte 32,769 is a literal.
  const std::vector<std::uint8_t> input(VOR_BLOCK_SIZE + 1, 'x');
  std::vector<std::uint8_t> payload;
  vor_compress_block(input, payload, [](std::uint32_t position, std::uint32_t longest) {
    return std::min(longest, VOR_BLOCK_SIZE - position);
  });
  EXPECT_FALSE(decode(payload));

  // The same block one byte shorter is fine.
  payload.clear();
  vor_compress_block(std::vector<std::uint8_t>(VOR_BLOCK_SIZE, 'x'), payload);
  EXPECT_EQ(decode(payload), VOR_BLOCK_SIZE);
}

TEST_F(VorDecodeBlock, CopyPastTheFullOutputFails) {
  for (std::uint32_t size : {VOR_BLOCK_SIZE + 1, VOR_BLOCK_SIZE + 31, VOR_BLOCK_SIZE + 40}) {
    std::vector<std::uint8_t> payload;
    vor_compress_block(std::vector<std::uint8_t>(size, 'x'), payload);
    EXPECT_FALSE(decode(payload)) << size;
  }
}

TEST_F(VorDecodeBlock, CopyLengthsOfOurChoiceDecode) {
  // An overlapping run of distance 3; at each hit copy a different length,
  // including none and exact multiples of 31.
  std::vector<std::uint8_t> input;
  for (int i = 0; i < 3000; ++i) input.push_back(static_cast<std::uint8_t>("xyz"[i % 3]));
  const std::uint32_t lengths[] = {0, 1, 31, 62, 30, 93, 2, 32, 0};
  std::size_t hits = 0;
  std::vector<std::uint8_t> payload;
  vor_compress_block(input, payload, [&](std::uint32_t, std::uint32_t longest) {
    return std::min(longest, lengths[hits++ % std::size(lengths)]);
  });
  EXPECT_GT(hits, std::size(lengths));
  ASSERT_EQ(decode(payload), input.size());
  EXPECT_TRUE(std::equal(input.begin(), input.end(), output_.begin()));
}

TEST_F(VorDecodeBlock, StoredBlockGoesThroughTheSubstitution) {
  std::vector<std::uint8_t> payload(256);
  for (unsigned b = 0; b < 256; ++b) payload[b] = static_cast<std::uint8_t>(b);
  ASSERT_EQ(decode(payload, true), 256u);
  for (unsigned b = 0; b < 256; ++b) EXPECT_EQ(output_[b], STORED_SUB_TABLE[b]);
}

TEST_F(VorDecodeBlock, EveryCutOfAValidPayloadFailsWithoutReadingPastIt) {
  std::vector<std::uint8_t> input;
  for (int i = 0; i < 2000; ++i) input.push_back(static_cast<std::uint8_t>((i * i) % 251 % 64 + 'A'));
  std::vector<std::uint8_t> payload;
  vor_compress_block(input, payload);
  ASSERT_EQ(decode(payload), input.size());
  for (std::size_t cut = 0; cut < payload.size(); ++cut) {
    // An exactly sized copy, so a read past its end is a fault under ASan.
    const std::vector<std::uint8_t> shorter(payload.begin(), payload.begin() + static_cast<long>(cut));
    EXPECT_FALSE(decode(shorter)) << cut;
  }
}

}  // namespace
}  // namespace vorn
