/*
 * Turns bytes into a VOR stream by cutting them into blocks and coding each as literals and
 * predicted copies, or as substituted bytes when that would not be smaller. The block encoder
 * clears its trees and prediction table at the start of each block, so one object serves block
 * after block and no block depends on another. That independence lets several workers encode
 * separate runs of blocks into their own buffers, which are then joined in input order.
 */
#include "codec/vor_encoder.hpp"

#include <algorithm>
#include <memory>

#include "codec/vor_code_trees.hpp"
#include "codec/vor_model.hpp"
#include "concurrency/shares.hpp"

namespace vorn {

// Holds the working state for one block at a time. The payload buffer is reused, so a payload must
// be copied out before the next call to compress.
class block_encoder {
 public:
  explicit block_encoder(const vor_choices& choices) : planner_(choices) {}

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
    trees_.reset();
    // Stop while one more symbol (at most 32 bytes) still fits.
    const std::size_t limit = give_up_at != 0 ? give_up_at : capacity - 64;
    auto over = [&] { return writer_.size() >= limit; };

    // The prediction hash needs three bytes, so the first two literals go out without a prediction
    // step. This reads two bytes unconditionally, hence the minimum block size of 2.
    trees_.put_literal(writer_, 0, in[0]);
    trees_.put_literal(writer_, in[0], in[1]);
    std::uint32_t position = 2;
    while (position < end) {
      trees_.put_literal(writer_, in[position - 1], in[position]);
      ++position;
      if (over()) return 0;
      // This step also runs when the literal just written was the block's last. If the prediction
      // holds there, a length symbol must still precede the end symbol, because a length follows
      // every hit.
      const prediction hit = predict(predict_table_.data(), in, static_cast<std::uint16_t>(position),
                                     in[position - 1]);
      if (hit.source == 0) continue;

      const std::uint32_t longest = longest_match(in, hit.source, position, end);
      std::uint32_t remaining = longest;
      if (choose) {
        remaining = choose(position, longest);
      } else if (planner_.plans()) {
        remaining = planner_.choose(in, end, position, longest, predict_table_.data(), trees_);
      }
      // A copy of 31 m + r bytes is m symbols 31 and then r.
      unsigned symbol = std::min(remaining, std::uint32_t{LENGTH_CONTINUES});
      // The slot must receive the position before the copy, so this comes before position
      // advances.
      settle_prediction(hit, symbol, in, static_cast<std::uint16_t>(position));
      position += remaining;
      for (;;) {
        trees_.put_length(writer_, symbol);
        if (over()) return 0;
        remaining -= symbol;
        // Symbol 31 promises another length, so a copy of 62 bytes is written as 31, 31, 0 and one
        // of 70 as 31, 31, 8.
        if (symbol != LENGTH_CONTINUES) break;
        symbol = std::min(remaining, std::uint32_t{LENGTH_CONTINUES});
      }
    }
    trees_.put_literal(writer_, in[end - 1], END_OF_BLOCK);
    writer_.finish();
    // The end symbol and the final padding can still reach the limit, so the size is tested once
    // more.
    if (over()) return 0;
    return writer_.size();
  }

  const std::uint8_t* payload() const { return payload_.data(); }

 private:
  encoder_trees trees_;
  std::array<std::uint16_t, PREDICT_TABLE_SIZE> predict_table_{};
  std::vector<std::uint8_t> payload_;
  bit_writer writer_;
  copy_planner planner_;
};

namespace {

void put_header(std::vector<std::uint8_t>& out, unsigned word) {
  out.push_back(static_cast<std::uint8_t>(word >> 8));
  out.push_back(static_cast<std::uint8_t>(word));
}

void encode_block(block_encoder& encoder, std::span<const std::uint8_t> block,
                  std::vector<std::uint8_t>& out) {
  const std::size_t size = block.size();
  // With the block's own size as the limit, a payload that is kept has at most 32,767 bytes, so it
  // fits the 15-bit length and leaves bit 15 clear.
  const std::size_t compressed = size >= 2 ? encoder.compress(block, size, {}) : 0;
  if (compressed != 0) {
    put_header(out, static_cast<unsigned>(compressed));
    out.insert(out.end(), encoder.payload(), encoder.payload() + compressed);
    return;
  }
  // A full block of 32,768 bytes masks to length 0, giving the header 0x8000; a block of 5 bytes
  // gives 0x8005.
  put_header(out, VOR_STORED_FLAG | (static_cast<unsigned>(size) & VOR_LENGTH_MASK));
  for (const std::uint8_t byte : block) out.push_back(STORED_SUB_INVERSE[byte]);
}

std::size_t block_count(std::span<const std::uint8_t> input) {
  // Rounds up, so 32,769 bytes make 2 blocks and empty input makes none.
  return (input.size() + VOR_BLOCK_SIZE - 1) / VOR_BLOCK_SIZE;
}

}  // namespace

vor_encoder::vor_encoder(const vor_choices& choices) : blocks_(std::make_unique<block_encoder>(choices)) {}

// Defined here because the header only declares block_encoder, and unique_ptr needs the complete
// type to delete it.
vor_encoder::~vor_encoder() = default;

std::size_t vor_encoder::encode(std::span<const std::uint8_t> input, std::vector<std::uint8_t>& out) {
  const std::size_t size_before = out.size();
  for (std::size_t offset = 0; offset < input.size(); offset += VOR_BLOCK_SIZE) {
    encode_block(*blocks_, input.subspan(offset, std::min<std::size_t>(VOR_BLOCK_SIZE, input.size() - offset)),
                 out);
  }
  return out.size() - size_before;
}

std::size_t vor_encode(std::span<const std::uint8_t> input, std::vector<std::uint8_t>& out,
                       unsigned threads, vor_level level) {
  return vor_encode(input, out, threads, choices_of(level));
}

std::size_t vor_encode(std::span<const std::uint8_t> input, std::vector<std::uint8_t>& out,
                       unsigned threads, const vor_choices& choices) {
  const std::size_t blocks = block_count(input);
  // The inner max keeps the upper bound at 1 or more for empty input, as clamp requires bounds in
  // order.
  const std::size_t workers = std::clamp<std::size_t>(threads, 1, std::max<std::size_t>(blocks, 1));
  if (workers == 1) return vor_encoder(choices).encode(input, out);
  // Each worker takes a contiguous run of blocks into its own buffer; the
  // buffers are joined in order, so the bytes do not depend on the count.
  const std::size_t size_before = out.size();
  std::vector<std::vector<std::uint8_t>> pieces(workers);
  run_shares(workers, [&](std::size_t w) {
    // Multiplying before dividing spreads the remainder: 10 blocks over 4 workers split at 0, 2,
    // 5, 7 and 10. Each end equals the next start, so no block is skipped or repeated.
    const std::size_t first = blocks * w / workers * VOR_BLOCK_SIZE;
    const std::size_t end = std::min(blocks * (w + 1) / workers * VOR_BLOCK_SIZE, input.size());
    vor_encoder(choices).encode(input.subspan(first, end - first), pieces[w]);
  });
  for (const auto& piece : pieces) out.insert(out.end(), piece.begin(), piece.end());
  return out.size() - size_before;
}

void vor_compress_block(std::span<const std::uint8_t> block, std::vector<std::uint8_t>& payload,
                        const vor_length_choice& choose) {
  const auto encoder = std::make_unique<block_encoder>(vor_choices{});
  // An abandoned payload has size 0, which makes the insert below append nothing.
  const std::size_t size = encoder->compress(block, 0, choose);
  payload.insert(payload.end(), encoder->payload(), encoder->payload() + size);
}

}  // namespace vorn
