#include "codec/vor_code_trees.hpp"

#include <algorithm>

namespace vorn {
namespace {

template <std::size_t nodes>
constexpr std::array<std::uint16_t, nodes> make_fresh_links() {
  std::array<std::uint16_t, nodes> links{};
  for (std::size_t n = 1; n < nodes; ++n) links[n] = static_cast<std::uint16_t>(n - 1);
  return links;
}

inline constexpr auto FRESH_LITERAL_LINKS = make_fresh_links<LITERAL_NODES>();
inline constexpr auto FRESH_LENGTH_LINKS = make_fresh_links<LENGTH_NODES>();

unsigned depth_of(const std::uint16_t* links, unsigned node) {
  unsigned depth = 0;
  for (; node != 0; node = links[node] >> 1u) ++depth;
  return depth;
}

// Writes `symbol` of a tree with the code the tree gives it now, then
// semi-splays the tree exactly as the decoder will. The walk up from the
// leaf meets the code's bits last first: they are stored from the end of
// `bits`, so that they read from the root down, and gathered into one word
// for the writer while the code is short enough.
void put_symbol(bit_writer& writer, child_pair* tree, std::uint16_t* links, unsigned threshold,
                unsigned symbol) {
  constexpr unsigned word_bits = 56;
  std::uint8_t bits[MAX_CODE_LENGTH];
  std::uint8_t* path = bits + MAX_CODE_LENGTH;
  std::uint64_t code = 0;
  unsigned depth = 0;
  for (unsigned node = symbol + threshold; node != 0; ++depth) {
    const unsigned link = links[node];
    *--path = static_cast<std::uint8_t>(link & 1u);
    code |= static_cast<std::uint64_t>(link & 1u) << (depth % 64);
    node = link >> 1u;
  }
  if (depth <= word_bits) {
    writer.put(code, depth);
  } else {
    for (unsigned done = 0; done < depth;) {
      const unsigned count = std::min(word_bits, depth - done);
      std::uint64_t chunk = 0;
      for (unsigned i = 0; i < count; ++i) chunk = (chunk << 1) | path[done + i];
      writer.put(chunk, count);
      done += count;
    }
  }
  semi_splay(tree, path, depth, [links](std::uint16_t node, std::uint16_t parent, unsigned side) {
    links[slot_node(node)] = static_cast<std::uint16_t>((slot_node(parent) << 1u) | side);
  });
}

}  // namespace

void encoder_trees::reset() {
  ++block_number_;
  length_tree_ = FRESH_LENGTH_TREE;
  length_links_ = FRESH_LENGTH_LINKS;
}

unsigned encoder_trees::context_of(std::uint8_t previous) {
  const unsigned context = previous & LITERAL_CONTEXT_MASK;
  if (tree_block_[context] != block_number_) {
    tree_block_[context] = block_number_;
    literal_trees_[context] = FRESH_LITERAL_TREE;
    literal_links_[context] = FRESH_LITERAL_LINKS;
  }
  return context;
}

void encoder_trees::put_literal(bit_writer& writer, std::uint8_t previous, unsigned symbol) {
  const unsigned context = context_of(previous);
  put_symbol(writer, literal_trees_[context].data(), literal_links_[context].data(), LITERAL_THRESHOLD,
             symbol);
}

void encoder_trees::put_length(bit_writer& writer, unsigned symbol) {
  put_symbol(writer, length_tree_.data(), length_links_.data(), LENGTH_THRESHOLD, symbol);
}

unsigned encoder_trees::literal_bits(std::uint8_t previous, unsigned symbol) const {
  const unsigned context = previous & LITERAL_CONTEXT_MASK;
  const std::uint16_t* links =
      tree_block_[context] == block_number_ ? literal_links_[context].data() : FRESH_LITERAL_LINKS.data();
  return depth_of(links, symbol + LITERAL_THRESHOLD);
}

unsigned encoder_trees::copy_bits(std::uint32_t length) const {
  const unsigned continues = length / LENGTH_CONTINUES;
  const unsigned continue_bits =
      continues == 0 ? 0 : continues * depth_of(length_links_.data(), LENGTH_CONTINUES + LENGTH_THRESHOLD);
  return continue_bits + depth_of(length_links_.data(), length % LENGTH_CONTINUES + LENGTH_THRESHOLD);
}

}  // namespace vorn
