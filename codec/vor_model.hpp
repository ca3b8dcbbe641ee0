#pragma once
// The VOR model, shared by the decoder and the encoder so the two cannot
// drift apart: block limits, the code trees (fresh shape and semi-splay
// update), the prediction hash and the byte substitution of stored blocks.
//
// A code tree is a flat array of child pairs indexed by node number. A node
// below the tree's threshold is internal, with children pair[n][0] (bit 0) and
// pair[n][1] (bit 1); a node at or above it is the leaf of symbol n - threshold.
// The fresh shape is a complete binary tree in heap order: pair i holds
// (2i + 1, 2i + 2). A child slot holds the node's number times
// NODE_SCALE, the byte offset of its pair in the tree, so that a step down
// the tree is a single load at the tree's address plus the slot's value.

#include <array>
#include <cstdint>
#include <cstring>

namespace vorn {

// Block limits. The 15-bit length field stores 32,768 as 0.
inline constexpr std::uint32_t VOR_BLOCK_SIZE = 32768;
inline constexpr std::uint16_t VOR_STORED_FLAG = 0x8000;
inline constexpr std::uint16_t VOR_LENGTH_MASK = 0x7FFF;
inline constexpr std::uint32_t VOR_HEADER_SIZE = 2;

// Literal trees: one per context (low seven bits of the previous byte),
// symbols 0-255 are bytes and 256 ends the block.
inline constexpr unsigned LITERAL_CONTEXTS = 128;
inline constexpr unsigned LITERAL_THRESHOLD = 256;
inline constexpr unsigned LITERAL_TREE_PAIRS = 256;
inline constexpr unsigned END_OF_BLOCK = 256;
inline constexpr std::uint8_t LITERAL_CONTEXT_MASK = 0x7F;

// Length tree: symbols 0-31; 31 means "31 bytes, and another length follows".
inline constexpr unsigned LENGTH_THRESHOLD = 31;
inline constexpr unsigned LENGTH_TREE_PAIRS = 32;
inline constexpr unsigned LENGTH_CONTINUES = 31;

// The deepest a leaf can sink: semi-splaying keeps a leaf of a tree with
// `threshold` internal nodes at depth `threshold` at most.
inline constexpr unsigned MAX_CODE_LENGTH = LITERAL_THRESHOLD;

using child_pair = std::array<std::uint16_t, 2>;
using literal_code_tree = std::array<child_pair, LITERAL_TREE_PAIRS>;
using length_code_tree = std::array<child_pair, LENGTH_TREE_PAIRS>;

// A node as its parent's slot holds it, and back.
inline constexpr unsigned NODE_SCALE = sizeof(child_pair);
constexpr std::uint16_t node_slot(unsigned node) {
  return static_cast<std::uint16_t>(node * NODE_SCALE);
}
constexpr unsigned slot_node(std::uint16_t slot) { return slot / NODE_SCALE; }

// Child `bit` of the node whose slot value is `node`.
inline std::uint16_t child(const child_pair* tree, unsigned node, unsigned bit) {
  std::uint16_t value;
  std::memcpy(&value, reinterpret_cast<const unsigned char*>(tree) + node + 2 * bit, sizeof value);
  return value;
}
inline void set_child(child_pair* tree, unsigned node, unsigned bit, std::uint16_t value) {
  std::memcpy(reinterpret_cast<unsigned char*>(tree) + node + 2 * bit, &value, sizeof value);
}

template <std::size_t pairs>
constexpr std::array<child_pair, pairs> make_fresh_tree() {
  std::array<child_pair, pairs> tree{};
  for (std::size_t i = 0; i < pairs; ++i) {
    const auto left = static_cast<unsigned>(2 * i + 1);
    tree[i] = {node_slot(left), node_slot(left + 1)};
  }
  return tree;
}

inline constexpr literal_code_tree FRESH_LITERAL_TREE = make_fresh_tree<LITERAL_TREE_PAIRS>();
inline constexpr length_code_tree FRESH_LENGTH_TREE = make_fresh_tree<LENGTH_TREE_PAIRS>();

// Semi-splaying after a symbol: `path` holds the bits taken from the root to
// the leaf, `depth` of them. The bits are grouped in pairs that end at the
// leaf (with an odd depth the root's child on the path starts the first pair).
// For each pair (x, y) below node d, with c = child x of d and g = child y of
// c, g trades places with child (1 - x) of d, lifting g and its subtree one
// level; d then moves on to g. A leaf at depth k ends near depth k / 2.
//
// `moved(node, parent, side)` is told of every node that gets a new parent,
// both as slot values, so a caller that keeps parent links (the encoder) can
// follow along; the decoder passes a no-op.
template <typename MovedFn>
void semi_splay(child_pair* tree, const std::uint8_t* path, unsigned depth, MovedFn&& moved) {
  unsigned next = 0;
  std::uint16_t d = 0;
  if (depth % 2 == 1) d = child(tree, 0, path[next++]);
  while (next < depth) {
    const unsigned x = path[next];
    const unsigned y = path[next + 1];
    next += 2;
    const std::uint16_t c = child(tree, d, x);
    const std::uint16_t g = child(tree, c, y);
    const std::uint16_t displaced = child(tree, d, 1 - x);
    set_child(tree, d, 1 - x, g);
    set_child(tree, c, y, displaced);
    moved(g, d, 1 - x);
    moved(displaced, c, y);
    d = g;
  }
}

inline void semi_splay(child_pair* tree, const std::uint8_t* path, unsigned depth) {
  semi_splay(tree, path, depth, [](std::uint16_t, std::uint16_t, unsigned) {});
}

// Prediction table: 8192 slots indexed by a hash of the last three bytes.
inline constexpr unsigned PREDICT_TABLE_SIZE = 8192;
inline constexpr std::uint16_t PREDICT_EMPTY = 0;
inline constexpr std::uint16_t PREDICT_OFF = 1;  // switched off for the rest of the block

// c1 is the last byte, c2 the one before, c3 the one before that. c3 and the
// high five bits of c2 fill bits 12-5, the low three bits of c2 bits 5-3, and
// c1 bits 7-0, overlapping by exclusive-or: a 13-bit slot number.
constexpr unsigned predict_hash(std::uint8_t c3, std::uint8_t c2, std::uint8_t c1) {
  return ((((unsigned{c3} ^ (unsigned{c2} & 0xF8u)) << 2) ^ (unsigned{c2} & 7u)) << 3) ^
         unsigned{c1};
}

// The prediction step that follows every literal, except the first two of a
// block. `out` is the block's output so far, `position` (3 or more) bytes of
// it. The slot of the last three bytes holds the position after an earlier
// occurrence of their hash; when the two bytes before that position equal the
// last two written, the prediction holds and a copy from there follows.
struct prediction {
  std::uint16_t* slot;
  std::uint16_t source;  // where the copy starts; 0 when the prediction failed
};

// Decoding takes this step after nearly every literal, and whether it holds
// is hard to foresee, so it is written with a single branch: an empty or
// switched-off slot compares the block's first two bytes instead (position is
// at least 3, so they exist) and fails whatever they hold.
//
// `last` is out[position - 1]. The decoder has just stored that byte and
// passes it from a register: a two-byte load over it could not take its value
// from the pending one-byte store and would wait until the store completed.
inline prediction predict(std::uint16_t* predict_table, const std::uint8_t* out,
                          std::uint16_t position, std::uint8_t last) {
  const auto two_bytes_before = [out](unsigned at) {
    std::uint16_t pair;
    std::memcpy(&pair, out + at - 2, sizeof pair);
    return pair;
  };
  const std::uint8_t before_last = out[position - 2];
  const std::uint8_t last_two[2] = {before_last, last};
  std::uint16_t last_pair;
  std::memcpy(&last_pair, last_two, sizeof last_pair);

  std::uint16_t& slot = predict_table[predict_hash(out[position - 3], before_last, last)];
  const std::uint16_t predicted = slot;
  const bool usable = predicted > PREDICT_OFF;
  const unsigned compared = usable ? predicted : 2u;
  if (!(usable & (two_bytes_before(compared) == last_pair))) {
    slot = predicted == PREDICT_OFF ? PREDICT_OFF : position;
    return {&slot, 0};
  }
  return {&slot, predicted};
}

// The test of predict, for an encoder that looks ahead: whether the slot's
// value `predicted` holds at `position`, without touching the slot.
constexpr bool prediction_holds(std::uint16_t predicted, const std::uint8_t* out, std::uint32_t position) {
  return predicted > PREDICT_OFF && out[predicted - 1] == out[position - 1] &&
         out[predicted - 2] == out[position - 2];
}

// A length of 0 after two different bytes switches the slot off for the rest
// of the block.
constexpr bool switches_off(unsigned first_length, const std::uint8_t* out, std::uint32_t position) {
  return first_length == 0 && out[position - 2] != out[position - 1];
}

// After a prediction held and its first length symbol is known: the slot is
// switched off, or moves to the position before the copy.
constexpr void settle_prediction(const prediction& hit, unsigned first_length,
                                 const std::uint8_t* out, std::uint16_t position) {
  *hit.slot = switches_off(first_length, out, position) ? PREDICT_OFF : position;
}

// Stored blocks carry their bytes through a fixed permutation: the discrete
// logarithm in GF(2^8) over this primitive polynomial, with the element x as
// generator. The byte 0 has no logarithm; it maps to 0, the one value the
// logarithms (1 to 255) leave free.
inline constexpr unsigned STORED_SUB_POLYNOMIAL = 0x11D;  // x^8 + x^4 + x^3 + x^2 + 1

using byte_table = std::array<std::uint8_t, 256>;

// Decoding: payload byte b stands for output byte stored_sub_table[b].
constexpr byte_table make_stored_sub_table() {
  byte_table table{};
  unsigned element = 1;
  for (unsigned i = 1; i <= 255; ++i) {
    element <<= 1;
    if (element & 0x100u) element ^= STORED_SUB_POLYNOMIAL;
    table[element] = static_cast<std::uint8_t>(i);
  }
  return table;
}

// Encoding: the inverse permutation.
constexpr byte_table invert(const byte_table& table) {
  byte_table inverse{};
  for (unsigned b = 0; b < 256; ++b) inverse[table[b]] = static_cast<std::uint8_t>(b);
  return inverse;
}

inline constexpr byte_table STORED_SUB_TABLE = make_stored_sub_table();
inline constexpr byte_table STORED_SUB_INVERSE = invert(STORED_SUB_TABLE);

}  // namespace vorn
