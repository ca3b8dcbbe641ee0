// The encoder runs the decoder's model forwards. The decoder walks a tree from
// the root on the bits it reads; the encoder, knowing the symbol, walks from
// the symbol's leaf up to the root on parent links, which it keeps beside
// every tree and updates whenever the shared semi-splay moves a node. A link
// is (pair number << 1) | side; in the fresh shape the link of node n is n - 1.
//
// Trees of contexts a block never uses are left alone: a tree is made fresh
// the first time its context occurs in the block, which the decoder cannot
// tell from resetting all of them at the start.

#include "codec/vor_encoder.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#include "codec/vor_model.hpp"
#include "codec/workers.hpp"

namespace vorn {
namespace {

inline constexpr unsigned LITERAL_NODES = LITERAL_THRESHOLD + END_OF_BLOCK + 1;
inline constexpr unsigned LENGTH_NODES = 2 * LENGTH_THRESHOLD + 1;

template <std::size_t nodes>
constexpr std::array<std::uint16_t, nodes> make_fresh_links() {
  std::array<std::uint16_t, nodes> links{};
  for (std::size_t n = 1; n < nodes; ++n) links[n] = static_cast<std::uint16_t>(n - 1);
  return links;
}

inline constexpr auto FRESH_LITERAL_LINKS = make_fresh_links<LITERAL_NODES>();
inline constexpr auto FRESH_LENGTH_LINKS = make_fresh_links<LENGTH_NODES>();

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

// Writes `symbol` of a tree with the code the tree gives it now, then
// semi-splays the tree exactly as the decoder will.
void put_symbol(bit_writer& writer, child_pair* tree, std::uint16_t* links, unsigned threshold,
                unsigned symbol) {
  std::uint8_t leaf_up[MAX_CODE_LENGTH];
  unsigned depth = 0;
  for (unsigned node = symbol + threshold; node != 0; node = links[node] >> 1u) {
    leaf_up[depth++] = static_cast<std::uint8_t>(links[node] & 1u);
  }
  std::uint8_t path[MAX_CODE_LENGTH];
  for (unsigned i = 0; i < depth; ++i) path[i] = leaf_up[depth - 1 - i];

  constexpr unsigned chunk = 56;
  for (unsigned done = 0; done < depth;) {
    const unsigned count = std::min(chunk, depth - done);
    std::uint64_t code = 0;
    for (unsigned i = 0; i < count; ++i) code = (code << 1) | path[done + i];
    writer.put(code, count);
    done += count;
  }
  semi_splay(tree, path, depth, [links](std::uint16_t node, std::uint16_t parent, unsigned side) {
    links[slot_node(node)] = static_cast<std::uint16_t>((slot_node(parent) << 1u) | side);
  });
}

// The longest run of bytes from `position` on that equals the bytes from
// `source` on, within the first `end` bytes. The decoder copies one byte at a
// time, so an overlapping source repeats itself, and comparing the input with
// itself gives the same answer.
std::uint32_t longest_match(const std::uint8_t* in, std::uint32_t source, std::uint32_t position,
                            std::uint32_t end) {
  std::uint32_t length = 0;
  const std::uint32_t limit = end - position;
  while (length + 8 <= limit) {
    std::uint64_t a;
    std::uint64_t b;
    std::memcpy(&a, in + source + length, 8);
    std::memcpy(&b, in + position + length, 8);
    if (a != b) {
      const std::uint64_t difference = a ^ b;
      const int equal_bits = std::endian::native == std::endian::little ? std::countr_zero(difference)
                                                                       : std::countl_zero(difference);
      return length + static_cast<std::uint32_t>(equal_bits / 8);
    }
    length += 8;
  }
  while (length < limit && in[source + length] == in[position + length]) ++length;
  return length;
}

class block_encoder {
 public:
  // Compresses `block`; gives the payload's size, or 0 once it reaches
  // `give_up_at` bytes (0: never give up). The payload is in payload().
  std::size_t compress(std::span<const std::uint8_t> block, std::size_t give_up_at,
                       const vor_length_choice& choose) {
    const std::uint8_t* const in = block.data();
    const auto end = static_cast<std::uint32_t>(block.size());
    const std::size_t capacity = 4 * block.size() + 1024;
    if (payload_.size() < capacity) payload_.resize(capacity);
    writer_.start(payload_.data());
    predict_table_.fill(PREDICT_EMPTY);
    length_tree_ = FRESH_LENGTH_TREE;
    length_links_ = FRESH_LENGTH_LINKS;
    ++block_number_;
    // Stop while one more symbol (at most 32 bytes) still fits.
    const std::size_t limit = give_up_at != 0 ? give_up_at : capacity - 64;
    auto over = [&] { return writer_.size() >= limit; };

    put_literal(0, in[0]);
    put_literal(in[0], in[1]);
    std::uint32_t position = 2;
    while (position < end) {
      put_literal(in[position - 1], in[position]);
      ++position;
      if (over()) return 0;
      const prediction hit = predict(predict_table_.data(), in, static_cast<std::uint16_t>(position),
                                     in[position - 1]);
      if (hit.source == 0) continue;

      const std::uint32_t longest = longest_match(in, hit.source, position, end);
      std::uint32_t remaining = choose ? choose(position, longest) : longest;
      // A copy of 31 m + r bytes is m symbols 31 and then r.
      unsigned symbol = std::min(remaining, std::uint32_t{LENGTH_CONTINUES});
      settle_prediction(hit, symbol, in, static_cast<std::uint16_t>(position));
      position += remaining;
      for (;;) {
        put_symbol(writer_, length_tree_.data(), length_links_.data(), LENGTH_THRESHOLD, symbol);
        if (over()) return 0;
        remaining -= symbol;
        if (symbol != LENGTH_CONTINUES) break;
        symbol = std::min(remaining, std::uint32_t{LENGTH_CONTINUES});
      }
    }
    put_literal(in[end - 1], END_OF_BLOCK);
    writer_.finish();
    if (over()) return 0;
    return writer_.size();
  }

  const std::uint8_t* payload() const { return payload_.data(); }

 private:
  void put_literal(std::uint8_t previous, unsigned symbol) {
    const unsigned context = previous & LITERAL_CONTEXT_MASK;
    if (tree_block_[context] != block_number_) {
      tree_block_[context] = block_number_;
      literal_trees_[context] = FRESH_LITERAL_TREE;
      literal_links_[context] = FRESH_LITERAL_LINKS;
    }
    put_symbol(writer_, literal_trees_[context].data(), literal_links_[context].data(),
               LITERAL_THRESHOLD, symbol);
  }

  std::array<literal_code_tree, LITERAL_CONTEXTS> literal_trees_{};
  std::array<std::array<std::uint16_t, LITERAL_NODES>, LITERAL_CONTEXTS> literal_links_{};
  std::array<std::uint64_t, LITERAL_CONTEXTS> tree_block_{};  // block that last reset each tree
  std::uint64_t block_number_ = 0;
  length_code_tree length_tree_{};
  std::array<std::uint16_t, LENGTH_NODES> length_links_{};
  std::array<std::uint16_t, PREDICT_TABLE_SIZE> predict_table_{};
  std::vector<std::uint8_t> payload_;
  bit_writer writer_;
};

void put_header(std::vector<std::uint8_t>& out, unsigned word) {
  out.push_back(static_cast<std::uint8_t>(word >> 8));
  out.push_back(static_cast<std::uint8_t>(word));
}

void encode_block(block_encoder& encoder, std::span<const std::uint8_t> block,
                  std::vector<std::uint8_t>& out) {
  const std::size_t size = block.size();
  const std::size_t compressed = size >= 2 ? encoder.compress(block, size, {}) : 0;
  if (compressed != 0) {
    put_header(out, static_cast<unsigned>(compressed));
    out.insert(out.end(), encoder.payload(), encoder.payload() + compressed);
    return;
  }
  put_header(out, VOR_STORED_FLAG | (static_cast<unsigned>(size) & VOR_LENGTH_MASK));
  for (const std::uint8_t byte : block) out.push_back(STORED_SUB_INVERSE[byte]);
}

void encode_blocks(std::span<const std::uint8_t> input, std::size_t first_block, std::size_t end_block,
                   std::vector<std::uint8_t>& out) {
  const auto encoder = std::make_unique<block_encoder>();
  for (std::size_t block = first_block; block < end_block; ++block) {
    const std::size_t offset = block * VOR_BLOCK_SIZE;
    encode_block(*encoder, input.subspan(offset, std::min<std::size_t>(VOR_BLOCK_SIZE, input.size() - offset)),
                 out);
  }
}

}  // namespace

std::size_t vor_encode(std::span<const std::uint8_t> input, std::vector<std::uint8_t>& out,
                       unsigned threads) {
  const std::size_t size_before = out.size();
  const std::size_t blocks = (input.size() + VOR_BLOCK_SIZE - 1) / VOR_BLOCK_SIZE;
  const std::size_t workers = std::clamp<std::size_t>(threads, 1, std::max<std::size_t>(blocks, 1));
  if (workers == 1) {
    encode_blocks(input, 0, blocks, out);
    return out.size() - size_before;
  }
  // Each worker takes a contiguous run of blocks into its own buffer; the
  // buffers are joined in order, so the bytes do not depend on the count.
  std::vector<std::vector<std::uint8_t>> pieces(workers);
  run_workers(workers, [&](std::size_t w) {
    encode_blocks(input, blocks * w / workers, blocks * (w + 1) / workers, pieces[w]);
  });
  for (const auto& piece : pieces) out.insert(out.end(), piece.begin(), piece.end());
  return out.size() - size_before;
}

void vor_compress_block(std::span<const std::uint8_t> block, std::vector<std::uint8_t>& payload,
                        const vor_length_choice& choose) {
  const auto encoder = std::make_unique<block_encoder>();
  const std::size_t size = encoder->compress(block, 0, choose);
  payload.insert(payload.end(), encoder->payload(), encoder->payload() + size);
}

}  // namespace vorn
