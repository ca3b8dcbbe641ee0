/*
 * Pins down the model behind the vor format: the splayed code trees, the prediction table and the
 * byte substitution of stored blocks. The tree tests read a symbol's code by searching the tree,
 * then splay along that code and read it again. The prediction tests call predict() at growing
 * positions of one output and pass a hit to settle_prediction() with the first length, which
 * decides what the slot holds for the next visit. The table carries that state from call to call,
 * so the order of the calls matters.
 */
#include "codec/vor_model.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace vorn {
namespace {

// The bits of the path from the root to the leaf of `symbol`, or "" when the
// leaf is not in the tree.
std::string code_of(const child_pair* tree, unsigned threshold, unsigned symbol, unsigned node = 0,
                    const std::string& prefix = "") {
  // Node numbers from the threshold up are leaves, and the symbol is the number less the
  // threshold. Smaller numbers index the tree's pairs, whose element 0 or 1 is the child for that
  // bit. The search tries bit 0 first and may visit the whole tree.
  if (node >= threshold) return node - threshold == symbol ? prefix : "";
  for (unsigned bit = 0; bit < 2; ++bit) {
    std::string found =
        code_of(tree, threshold, symbol, slot_node(tree[node][bit]), prefix + char('0' + bit));
    if (!found.empty()) return found;
  }
  return "";
}

std::vector<std::uint8_t> bits_of(const std::string& code) {
  std::vector<std::uint8_t> bits;
  for (char c : code) bits.push_back(static_cast<std::uint8_t>(c - '0'));
  return bits;
}

// Looks a symbol up and semi-splays it, as a decoder does.
std::string use(child_pair* tree, unsigned threshold, unsigned symbol) {
  // The code has to be read before the splay, which changes the path. The symbol must be in the
  // tree, or the code is empty and there is no path to splay.
  const std::string code = code_of(tree, threshold, symbol);
  const std::vector<std::uint8_t> bits = bits_of(code);
  semi_splay(tree, bits.data(), static_cast<unsigned>(bits.size()));
  return code;
}

TEST(VorModel, FreshLiteralTreeCodesBytesAsTheirSuccessorAndEndsBlockAfterEightZeros) {
  for (unsigned s = 0; s < 255; ++s) {
    std::string expected;
    // Byte 'a' (0x61) has the code of 0x62, 01100010. Bytes 0 to 254 take the codes 1 to 255 this
    // way; the prefix of eight zeros is left over, and one more bit splits it between byte 255 and
    // the end of block.
    for (int bit = 7; bit >= 0; --bit) expected += char('0' + (((s + 1) >> bit) & 1));
    EXPECT_EQ(code_of(FRESH_LITERAL_TREE.data(), LITERAL_THRESHOLD, s), expected) << s;
  }
  EXPECT_EQ(code_of(FRESH_LITERAL_TREE.data(), LITERAL_THRESHOLD, 255), "000000000");
  EXPECT_EQ(code_of(FRESH_LITERAL_TREE.data(), LITERAL_THRESHOLD, END_OF_BLOCK), "000000001");
}

TEST(VorModel, FreshLengthTreeCodesLengthsInFiveBits) {
  EXPECT_EQ(code_of(FRESH_LENGTH_TREE.data(), LENGTH_THRESHOLD, 0), "00000");
  EXPECT_EQ(code_of(FRESH_LENGTH_TREE.data(), LENGTH_THRESHOLD, 6), "00110");
  EXPECT_EQ(code_of(FRESH_LENGTH_TREE.data(), LENGTH_THRESHOLD, 31), "11111");
}

TEST(VorModel, SemiSplayHalvesTheDepthOfAFreshLeaf) {
  literal_code_tree tree = FRESH_LITERAL_TREE;
  EXPECT_EQ(use(tree.data(), LITERAL_THRESHOLD, 'b'), "01100011");
  // Each pair (x, y) of the old code leaves the bit 1 - x.
  EXPECT_EQ(code_of(tree.data(), LITERAL_THRESHOLD, 'b'), "1010");
  // 01100011 splits into 01, 10, 00, 11, which leave 1, 0, 1, 0. Now 10, 10 leave 0, 0, so the
  // depth goes 8, 4, 2.
  EXPECT_EQ(use(tree.data(), LITERAL_THRESHOLD, 'b'), "1010");
  EXPECT_EQ(code_of(tree.data(), LITERAL_THRESHOLD, 'b'), "00");
}

TEST(VorModel, SemiSplayOfAnOddDepthStartsBelowTheRoot) {
  literal_code_tree tree = FRESH_LITERAL_TREE;
  // Byte 255 is nine zeros: the first bit stays, the other eight pair up.
  EXPECT_EQ(use(tree.data(), LITERAL_THRESHOLD, 255), "000000000");
  EXPECT_EQ(code_of(tree.data(), LITERAL_THRESHOLD, 255), "01111");
}

TEST(VorModel, SplayedTreesKeepEverySymbolExactlyOnceAndWithinTheirDepthBound) {
  literal_code_tree tree = FRESH_LITERAL_TREE;
  std::uint32_t seed = 12345;
  for (int i = 0; i < 3000; ++i) {
    seed = seed * 1103515245u + 12345u;
    // A skewed mix of symbols, to drive some leaves deep.
    const unsigned symbol = (seed >> 16) % 8 == 0 ? (seed >> 8) % 257 : (seed >> 20) % 4;
    use(tree.data(), LITERAL_THRESHOLD, symbol);
  }
  // Indexed by node number: the inner nodes first, then a leaf for each symbol up to END_OF_BLOCK.
  // A slot pointing beyond them makes at() throw and fails the test.
  std::vector<int> seen(LITERAL_THRESHOLD + END_OF_BLOCK + 1, 0);
  for (const child_pair& pair : tree) {
    for (std::uint16_t slot : pair) ++seen.at(slot_node(slot));
  }
  // Starts at 1 because node 0 is the root and no slot points to it.
  for (unsigned node = 1; node < seen.size(); ++node) EXPECT_EQ(seen[node], 1) << node;
  // A loop of nodes cut off from the root would also pass the count above, so each symbol must be
  // reachable from the root too.
  for (unsigned s = 0; s <= END_OF_BLOCK; ++s) {
    const std::string code = code_of(tree.data(), LITERAL_THRESHOLD, s);
    EXPECT_FALSE(code.empty());
    EXPECT_LE(code.size(), MAX_CODE_LENGTH);
  }
}

TEST(VorModel, PredictHashPlacesTheThreeBytes) {
  EXPECT_EQ(predict_hash(0, 0, 0), 0u);
  EXPECT_EQ(predict_hash(0, 0, 0xFF), 0xFFu);
  EXPECT_EQ(predict_hash(0xFF, 0, 0), 0x1FE0u);
  EXPECT_EQ(predict_hash(0, 0xF8, 0), 0x1F00u);  // high five bits of c2 land on c3's
  EXPECT_EQ(predict_hash(0, 0x07, 0), 0x38u);    // low three bits of c2 on bits 5-3
  // 0x01 is 'a' (0x61) xor the high five bits of 'b' (0x60), 2 is the low three bits of 'b', and
  // 0x63 is 'c'.
  EXPECT_EQ(predict_hash('a', 'b', 'c'), 0x53u);  // ((0x01 << 2) ^ 2) << 3 ^ 0x63
  for (unsigned c = 0; c < 256; c += 17) {
    EXPECT_LT(predict_hash(std::uint8_t(c), std::uint8_t(255 - c), std::uint8_t(c * 3)), PREDICT_TABLE_SIZE);
  }
}

// One prediction step over `bytes`, the block's output so far.
struct predict_case {
  const char* name;
  // At least three bytes, since the test hashes the last three.
  std::string bytes;
  std::uint16_t slot_before;
  std::uint16_t expected_source;  // 0: no length symbol follows
  std::uint16_t slot_after;
};
void PrintTo(const predict_case& c, std::ostream* os) { *os << c.name; }


class VorPredict : public ::testing::TestWithParam<predict_case> {};

TEST_P(VorPredict, LooksUpAndMovesTheSlot) {
  const predict_case& c = GetParam();
  std::vector<std::uint16_t> table(PREDICT_TABLE_SIZE, PREDICT_EMPTY);
  const auto* out = reinterpret_cast<const std::uint8_t*>(c.bytes.data());
  const auto position = static_cast<std::uint16_t>(c.bytes.size());
  const unsigned slot = predict_hash(out[position - 3], out[position - 2], out[position - 1]);
  table[slot] = c.slot_before;
  const prediction result = predict(table.data(), out, position, out[position - 1]);
  EXPECT_EQ(result.source, c.expected_source);
  EXPECT_EQ(result.slot, &table[slot]);
  EXPECT_EQ(table[slot], c.slot_after);
}

// In abcabc with slot 3, the bytes before position 3 and those before position 6 are both "bc", so
// 3 is the source, and the slot stays until the length is settled. In abdxbc 'd' stands against
// 'c', in axcabc 'x' against 'b': either difference gives no source and moves the slot to 6.
INSTANTIATE_TEST_SUITE_P(
    Cases, VorPredict,
    ::testing::Values(
        predict_case{"EmptySlotTakesThePosition", "abc", PREDICT_EMPTY, 0, 3},
        predict_case{"SwitchedOffSlotStaysOff", "abcabc", PREDICT_OFF, 0, PREDICT_OFF},
        predict_case{"MatchingPairHolds", "abcabc", 3, 3, 3},
        predict_case{"LastByteDiffers", "abdxbc", 3, 0, 6},
        predict_case{"ByteBeforeDiffers", "axcabc", 3, 0, 6}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(VorPredict, LengthZeroAfterTwoDifferentBytesSwitchesTheSlotOff) {
  std::vector<std::uint16_t> table(PREDICT_TABLE_SIZE, PREDICT_EMPTY);
  const std::string bytes = "abcabcabc";
  const auto* out = reinterpret_cast<const std::uint8_t*>(bytes.data());
  predict(table.data(), out, 3, out[2]);
  const prediction hit = predict(table.data(), out, 6, out[5]);
  ASSERT_EQ(hit.source, 3);
  // The two bytes before position 6 are 'b' and 'c'; as they differ, a first length of 0 switches
  // the slot off for good.
  settle_prediction(hit, 0, out, 6);
  EXPECT_EQ(*hit.slot, PREDICT_OFF);
  // Later visits read no length, though the bytes before the old place match.
  EXPECT_EQ(predict(table.data(), out, 9, out[8]).source, 0);
  EXPECT_EQ(*hit.slot, PREDICT_OFF);
}

// The counterpart for a run: the two bytes before position 4 are both 'a', so length 0 moves the
// slot from 3 to 4, and the visit at position 5 finds a source again.
TEST(VorPredict, LengthZeroAfterTwoEqualBytesKeepsTheSlotAtTheNewPosition) {
  std::vector<std::uint16_t> table(PREDICT_TABLE_SIZE, PREDICT_EMPTY);
  const std::string bytes = "aaaaa";
  const auto* out = reinterpret_cast<const std::uint8_t*>(bytes.data());
  predict(table.data(), out, 3, out[2]);
  const prediction hit = predict(table.data(), out, 4, out[3]);
  ASSERT_EQ(hit.source, 3);
  settle_prediction(hit, 0, out, 4);
  EXPECT_EQ(*hit.slot, 4);
  EXPECT_EQ(predict(table.data(), out, 5, out[4]).source, 4);
}

TEST(VorPredict, AnyOtherFirstLengthMovesTheSlotToThePositionBeforeTheCopy) {
  std::vector<std::uint16_t> table(PREDICT_TABLE_SIZE, PREDICT_EMPTY);
  const std::string bytes = "abcabc";
  const auto* out = reinterpret_cast<const std::uint8_t*>(bytes.data());
  predict(table.data(), out, 3, out[2]);
  const prediction hit = predict(table.data(), out, 6, out[5]);
  // The copied byte does not count: the slot becomes 6, not 7.
  settle_prediction(hit, 1, out, 6);
  EXPECT_EQ(*hit.slot, 6);
}

// The table maps a field element to its logarithm, which turns a byte of a stored block back into
// the original: 0xAF is x^97, and 97 is 'a'.
TEST(VorStoredSubstitution, IsTheDiscreteLogarithmOverThePrimitivePolynomial) {
  EXPECT_EQ(STORED_SUB_POLYNOMIAL, 0x11Du);
  EXPECT_EQ(STORED_SUB_TABLE[0], 0);    // no logarithm
  EXPECT_EQ(STORED_SUB_TABLE[1], 255);  // x^255 = 1
  EXPECT_EQ(STORED_SUB_TABLE[2], 1);    // x
  EXPECT_EQ(STORED_SUB_TABLE[4], 2);
  EXPECT_EQ(STORED_SUB_TABLE[0x80], 7);
  EXPECT_EQ(STORED_SUB_TABLE[0x1D], 8);  // x^8 = x^4 + x^3 + x^2 + 1
  EXPECT_EQ(STORED_SUB_TABLE[0x3A], 9);
  // Logarithms add under multiplication: x^a * x^b = x^(a+b mod 255).
  auto multiply = [](unsigned a, unsigned b) {
    unsigned product = 0;
    for (; b != 0; b >>= 1) {
      if (b & 1) product ^= a;
      a <<= 1;
      // Keeps a within eight bits: 0x80 doubled is 0x100, and the xor with 0x11D leaves 0x1D.
      if (a & 0x100) a ^= STORED_SUB_POLYNOMIAL;
    }
    return product;
  };
  for (unsigned a = 1; a < 256; ++a) {
    for (unsigned b = 1; b < 256; b += 7) {
      // A sum that is 0 mod 255 must read 255, because 0 is kept for byte 0, which has no
      // logarithm. For 1 * 1 the sum is 255 + 255, and the table holds 255 for 1.
      EXPECT_EQ(STORED_SUB_TABLE[multiply(a, b)], (STORED_SUB_TABLE[a] + STORED_SUB_TABLE[b]) % 255 == 0
                                                      ? 255
                                                      : (STORED_SUB_TABLE[a] + STORED_SUB_TABLE[b]) % 255);
    }
  }
}

TEST(VorStoredSubstitution, IsAPermutationAndTheInverseUndoesIt) {
  std::vector<int> hits(256, 0);
  for (unsigned b = 0; b < 256; ++b) {
    ++hits[STORED_SUB_TABLE[b]];
    EXPECT_EQ(STORED_SUB_TABLE[STORED_SUB_INVERSE[b]], b);
    EXPECT_EQ(STORED_SUB_INVERSE[STORED_SUB_TABLE[b]], b);
  }
  for (int count : hits) EXPECT_EQ(count, 1);
}

}  // namespace
}  // namespace vorn
