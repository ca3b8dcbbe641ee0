/*
 * Checks the vor encoder against fixed expected bytes and against the decoder. Deterministic
 * generators build the inputs, which pass through encode() and, for round trips, on through
 * decode(). Tests that ask which blocks were stored read the block headers with blocks_of(). The
 * stream may depend only on the input and the level: neither the number of threads nor cutting the
 * input at block boundaries may change a byte.
 */
#include "codec/vor_encoder.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "archive/result_code.hpp"
#include "codec/vor_decoder.hpp"
#include "tests/support/hex.hpp"
#include "tests/support/memory_transfer.hpp"

namespace vorn {
namespace {

using testing::bytes_of;
using testing::from_hex;
using testing::to_hex;
using bytes = std::vector<std::uint8_t>;

constexpr codec_ops VOR_OPS{vor_create, vor_destroy, vor_run};

bytes encode(const bytes& input, unsigned threads = 1, vor_level level = vor_level::greedy) {
  bytes out;
  const std::size_t appended = vor_encode(input, out, threads, level);
  EXPECT_EQ(appended, out.size());
  return out;
}

bytes decode(const bytes& stream) {
  testing::memory_transfer transfer(stream);
  EXPECT_EQ(transfer.run(VOR_OPS), OK);
  return transfer.output;
}

// The block compressor's payload for an input, and the whole stream that
// vor_encode makes of it: the compressed block, or a stored one when
// compressing does not make the block smaller.
struct known_stream {
  const char* name;
  std::string input;
  // Left empty for inputs under two bytes, for which the test does not call the block compressor.
  const char* payload;  // hex
  const char* stream;   // hex
};
// GoogleTest finds this by the argument's type, so it has to stay in that type's namespace;
// without it a failure prints the struct's raw bytes.
void PrintTo(const known_stream& c, std::ostream* os) { *os << c.name; }


class VorEncoderKnownStream : public ::testing::TestWithParam<known_stream> {};

TEST_P(VorEncoderKnownStream, ComesOutByteForByte) {
  const bytes input = bytes_of(GetParam().input);
  if (input.size() >= 2) {
    bytes payload;
    vor_compress_block(input, payload);
    EXPECT_EQ(to_hex(payload), GetParam().payload);
  }
  EXPECT_EQ(to_hex(encode(input)), GetParam().stream);
}

// Traced for abcabcabcabc: a byte's fresh code is its value plus one in eight bits, so 'a', 'b',
// 'c', 'a' give 62 63 64 62. The next 'b' and 'c' meet trees already splayed by their first use
// and take four bits each, 1010 and 1011, together AB. The other six bytes are one copy: length 6
// as 00110, then end of block as 000000001 and zero padding, 30 04. In the runs of 'a' four
// literals precede the copy, hence 35 = 4 + 31 and 66 = 4 + 62.
INSTANTIATE_TEST_SUITE_P(
    Cases, VorEncoderKnownStream,
    ::testing::Values(
        known_stream{"Abcabcabcabc", "abcabcabcabc", "62 63 64 62 AB 30 04", "00 07 62 63 64 62 AB 30 04"},
        known_stream{"TenA", std::string(10, 'a'), "62 62 A0 C0 04", "00 05 62 62 A0 C0 04"},
        // Five bytes of payload for three of input: stored. A stored byte b
        // is written as the field element whose logarithm is b: 'a' (97) as
        // x^97 = 0xAF.
        known_stream{"Abc", "abc", "62 63 64 00 80", "80 03 AF 43 86"},
        known_stream{"CopyOf31", std::string(35, 'a'), "62 62 A3 E0 00 20", "00 06 62 62 A3 E0 00 20"},
        known_stream{"CopyOf62", std::string(66, 'a'), "62 62 A3 F0 00 04", "00 06 62 62 A3 F0 00 04"},
        known_stream{"Empty", "", "", ""},
        // One byte cannot be a compressed block.
        known_stream{"OneByteIsStored", "x", "", "80 01 3B"},
        known_stream{"TwoBytesAreStored", "ab", "62 63 00 80", "80 02 AF 43"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A linear congruential generator whose product wraps at 32 bits. The lowest eight bits of the
// state repeat after at most 256 steps, so the shift drops them.
std::uint32_t next_random(std::uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

bytes random_bytes(std::size_t count, std::uint32_t seed = 99) {
  bytes out(count);
  for (auto& byte : out) byte = static_cast<std::uint8_t>(next_random(seed));
  return out;
}

bytes text(std::size_t count) {
  static const char* const words[] = {"the ",  "block ",   "decoder ", "of ",     "entry ", "data, ",
                                      "and ",  "prefix ",  "tree ",    "splay. ", "copy ",  "a ",
                                      "file\n", "context ", "is ",      "byte "};
  std::string out;
  // Fixed, so every call picks the same words in the same order and a shorter text is a prefix of
  // a longer one.
  std::uint32_t seed = 5;
  while (out.size() < count) out += words[next_random(seed) % std::size(words)];
  out.resize(count);
  return bytes_of(out);
}

bytes run_of(std::size_t count, std::uint8_t byte = 'a') { return bytes(count, byte); }

bytes concat(std::initializer_list<bytes> parts) {
  bytes out;
  for (const bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

struct round_trip_case {
  const char* name;
  // A function and not the bytes, so that an input is built when a test asks for it and the
  // registered cases stay small.
  std::function<bytes()> make;
};
void PrintTo(const round_trip_case& c, std::ostream* os) { *os << c.name; }


// Every input at every level.
class VorRoundTrip : public ::testing::TestWithParam<std::tuple<round_trip_case, vor_level>> {
 protected:
  bytes input() const { return std::get<0>(GetParam()).make(); }
  vor_level level() const { return std::get<1>(GetParam()); }
};

// The single-threaded stream is the reference. It alone is decoded; the others must equal it byte
// for byte, which covers their decoding too. For the short inputs 64 threads are more than there
// are blocks.
TEST_P(VorRoundTrip, DecodesToTheInputWithAnyNumberOfThreads) {
  const bytes original = input();
  const bytes stream = encode(original, 1, level());
  EXPECT_EQ(decode(stream), original);
  for (unsigned threads : {2u, 3u, 8u, 64u}) EXPECT_EQ(encode(original, threads, level()), stream) << threads;
}

// vor_encode appends, so a long input can be fed in pieces. Each piece but the last has to be a
// multiple of VOR_BLOCK_SIZE, since the end of a piece also ends a block.
TEST_P(VorRoundTrip, PiecesOfWholeBlocksEncodeAsTheWhole) {
  const bytes original = input();
  const bytes whole = encode(original, 1, level());
  for (std::size_t piece : {std::size_t{VOR_BLOCK_SIZE}, std::size_t{3} * VOR_BLOCK_SIZE}) {
    bytes stream = {0xEE};  // what was there before stays
    for (std::size_t offset = 0; offset < original.size(); offset += piece) {
      const std::size_t count = std::min(piece, original.size() - offset);
      vor_encode(std::span(original).subspan(offset, count), stream, 2, level());
    }
    EXPECT_EQ(stream.front(), 0xEE);
    // With both ends given, std::equal compares the lengths as well, so a missing or extra block
    // fails.
    EXPECT_TRUE(std::equal(stream.begin() + 1, stream.end(), whole.begin(), whole.end())) << piece;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, VorRoundTrip,
    ::testing::Combine(::testing::Values(
        round_trip_case{"Empty", [] { return bytes{}; }},
        round_trip_case{"OneByte", [] { return bytes{0}; }},
        round_trip_case{"TwoBytes", [] { return bytes{0xFF, 0xFF}; }},
        round_trip_case{"TextOneShortOfABlock", [] { return text(VOR_BLOCK_SIZE - 1); }},
        round_trip_case{"TextOneBlock", [] { return text(VOR_BLOCK_SIZE); }},
        round_trip_case{"TextOneBlockAndAByte", [] { return text(VOR_BLOCK_SIZE + 1); }},
        round_trip_case{"RandomOneShortOfABlock", [] { return random_bytes(VOR_BLOCK_SIZE - 1); }},
        round_trip_case{"RandomOneBlock", [] { return random_bytes(VOR_BLOCK_SIZE); }},
        round_trip_case{"RandomOneBlockAndAByte", [] { return random_bytes(VOR_BLOCK_SIZE + 1); }},
        round_trip_case{"RunsOf31And62AndLonger",
                        [] { return concat({run_of(35), text(10), run_of(66), text(10), run_of(5000, 0)}); }},
        round_trip_case{"RunAcrossBlocks", [] { return run_of(3 * VOR_BLOCK_SIZE + 2, 0xFF); }},
        round_trip_case{"OverlappingPeriods",
                        [] {
                          bytes out;
                          // Each stretch repeats the values 0 to period - 1. A match one period
                          // back can be longer than the period, and then the copy reads bytes it
                          // has just written itself.
                          for (std::size_t period = 1; period < 40; ++period) {
                            for (std::size_t i = 0; i < 700; ++i) out.push_back(static_cast<std::uint8_t>(i % period));
                          }
                          return out;
                        }},
        // A context whose slot is switched off, then visited again: abcX abcY abcX.
        round_trip_case{"SwitchedOffSlot", [] { return bytes_of("abcXabcYabcXabcXabcZabc"); }},
        // Context 0 sees a filler (0 or 0x80) alternating with every byte
        // in turn, which drives leaves of its tree deep; the fillers change
        // each round, so no prediction holds.
        round_trip_case{"SkewedContext",
                        [] {
                          bytes out;
                          for (int round = 0; round < 4; ++round) {
                            // Bits 0 and 1 of the round choose the fillers: (0, 0), (0x80, 0), (0,
                            // 0x80), (0x80, 0x80). Four rounds of 255 triples make 3060 bytes.
                            const auto first = static_cast<std::uint8_t>(round & 1 ? 0x80 : 0);
                            const auto second = static_cast<std::uint8_t>(round & 2 ? 0x80 : 0);
                            for (int k = 1; k < 256; ++k) out.insert(out.end(), {first, second, static_cast<std::uint8_t>(k)});
                          }
                          return out;
                        }},
        round_trip_case{"Text", [] { return text(200000); }},
        round_trip_case{"Random", [] { return random_bytes(150000, 7); }},
        round_trip_case{"MixedBlocks",
                        [] {
                          return concat({text(50000), random_bytes(40000), run_of(70000), text(1), random_bytes(1),
                                         text(VOR_BLOCK_SIZE)});
                        }}),
                       ::testing::Values(vor_level::greedy, vor_level::smallest)),
    [](const auto& param_info) {
      // Both levels share an input's name, and GoogleTest needs unique test names, so the level is
      // appended.
      return std::string(std::get<0>(param_info.param).name) +
             (std::get<1>(param_info.param) == vor_level::greedy ? "Greedy" : "Smallest");
    });

// Splits a stream into its blocks: (stored flag, payload length).
std::vector<std::pair<bool, std::size_t>> blocks_of(const bytes& stream) {
  std::vector<std::pair<bool, std::size_t>> blocks;
  // A block starts with a big-endian word holding the stored flag and the payload length: 80 03
  // reads as (true, 3). Length 0 stands for VOR_BLOCK_SIZE. The walk relies on these lengths, so
  // the stream has to be well formed.
  for (std::size_t at = 0; at + 2 <= stream.size();) {
    const unsigned word = (unsigned{stream[at]} << 8) | stream[at + 1];
    const std::size_t length = (word & VOR_LENGTH_MASK) == 0 ? VOR_BLOCK_SIZE : word & VOR_LENGTH_MASK;
    blocks.emplace_back((word & VOR_STORED_FLAG) != 0, length);
    at += 2 + length;
  }
  return blocks;
}

TEST(VorEncoder, IncompressibleBlocksAreStoredAndCompressibleOnesShrink) {
  const bytes input = concat({random_bytes(VOR_BLOCK_SIZE), text(VOR_BLOCK_SIZE), random_bytes(10), run_of(1)});
  const bytes stream = encode(input);
  const auto blocks = blocks_of(stream);
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_EQ(blocks[0], std::make_pair(true, std::size_t{VOR_BLOCK_SIZE}));
  EXPECT_FALSE(blocks[1].first);
  EXPECT_LT(blocks[1].second, VOR_BLOCK_SIZE / 2);
  EXPECT_EQ(blocks[2], std::make_pair(true, std::size_t{11}));
  EXPECT_EQ(decode(stream), input);
}

// The tail continues the run of 'a', yet it is a block of its own with a single byte, and such a
// block is stored.
TEST(VorEncoder, OneByteTailAfterWholeBlocksIsStored) {
  const bytes input = run_of(2 * VOR_BLOCK_SIZE + 1);
  const auto blocks = blocks_of(encode(input));
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_FALSE(blocks[0].first);
  EXPECT_FALSE(blocks[1].first);
  EXPECT_EQ(blocks[2], std::make_pair(true, std::size_t{1}));
}

// Each choice the smallest level adds makes text smaller than without it.
TEST(VorEncoder, EveryChoiceOfTheSmallestLevelShrinksText) {
  const bytes words = text(200000);
  vor_choices choices;
  bytes before;
  vor_encode(words, before, 1, choices);
  // The choices pile up: none is switched off again, so each one has to gain on top of those
  // before it.
  for (bool vor_choices::*choice :
       {&vor_choices::later_matches, &vor_choices::price_switch_off, &vor_choices::end_one_early}) {
    choices.*choice = true;
    bytes after;
    vor_encode(words, after, 1, choices);
    EXPECT_LT(after.size(), before.size());
    EXPECT_EQ(decode(after), words);
    before = after;
  }
  // With all three on, the stream must be the smallest level's own. A choice added to that level
  // has to join the list above, or this fails as soon as it alters the stream of this text.
  EXPECT_EQ(before, encode(words, 1, vor_level::smallest));
}

TEST(VorEncoder, StreamLengthTellsWhetherCompressionHelped) {
  const bytes random = random_bytes(100000);
  // Each stored block adds its two-byte header to an unchanged payload size: 100000 + 8 bytes.
  EXPECT_EQ(encode(random).size(), random.size() + 2 * 4);  // four stored blocks
  const bytes words = text(100000);
  EXPECT_LT(encode(words).size(), words.size() / 2);
}

}  // namespace
}  // namespace vorn
