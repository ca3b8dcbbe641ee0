#pragma once
// The encoder's side of the VOR code trees: writing symbols with the codes the
// trees give them now, and telling what a symbol would cost without writing it.
//
// The decoder walks a tree from the root on the bits it reads; the encoder,
// knowing the symbol, walks from the symbol's leaf up to the root on parent
// links, which it keeps beside every tree and updates whenever the shared
// semi-splay moves a node. A link is (pair number << 1) | side; in the fresh
// shape the link of node n is n - 1. A symbol's cost is its leaf's depth.
//
// Trees of contexts a block never uses are left alone: a tree is made fresh
// the first time its context occurs in the block, which the decoder cannot
// tell from resetting all of them at the start.

#include <array>
#include <cstddef>
#include <cstdint>

#include "codec/vor_model.hpp"

namespace vorn {

// Bits go out most significant first, as the decoder takes them.
class bit_writer {
 public:
  void start(std::uint8_t* out) {
    cursor_ = out;
    start_ = out;
    pending_ = 0;
    pending_count_ = 0;
  }
  // Up to 56 bits, the last `count` bits of `code`.
  void put(std::uint64_t code, unsigned count) {
    pending_ = (pending_ << count) | code;
    pending_count_ += count;
    while (pending_count_ >= 8) {
      pending_count_ -= 8;
      *cursor_++ = static_cast<std::uint8_t>(pending_ >> pending_count_);
    }
  }
  void finish() {
    if (pending_count_ > 0) *cursor_++ = static_cast<std::uint8_t>(pending_ << (8 - pending_count_));
    pending_count_ = 0;
  }
  std::size_t size() const { return static_cast<std::size_t>(cursor_ - start_); }

 private:
  std::uint8_t* cursor_ = nullptr;
  std::uint8_t* start_ = nullptr;
  std::uint64_t pending_ = 0;
  unsigned pending_count_ = 0;
};

inline constexpr unsigned LITERAL_NODES = LITERAL_THRESHOLD + END_OF_BLOCK + 1;
inline constexpr unsigned LENGTH_NODES = 2 * LENGTH_THRESHOLD + 1;

class encoder_trees {
 public:
  // Every tree fresh, as at the start of a compressed block.
  void reset();

  void put_literal(bit_writer& writer, std::uint8_t previous, unsigned symbol);
  void put_length(bit_writer& writer, unsigned symbol);

  // The bits the symbol would take now.
  unsigned literal_bits(std::uint8_t previous, unsigned symbol) const;
  // The bits of a copy of `length` bytes: symbols 31 while 31 or more remain,
  // then the rest, each at its present cost (the update after each is not
  // foreseen).
  unsigned copy_bits(std::uint32_t length) const;

 private:
  unsigned context_of(std::uint8_t previous);

  std::array<literal_code_tree, LITERAL_CONTEXTS> literal_trees_{};
  std::array<std::array<std::uint16_t, LITERAL_NODES>, LITERAL_CONTEXTS> literal_links_{};
  std::array<std::uint64_t, LITERAL_CONTEXTS> tree_block_{};  // block that last made each tree fresh
  std::uint64_t block_number_ = 0;
  length_code_tree length_tree_{};
  std::array<std::uint16_t, LENGTH_NODES> length_links_{};
};

}  // namespace vorn
