#pragma once
// The VOR encoder: the inverse of the decoder in codec/vor_decoder.hpp, built
// on the same model (codec/vor_model.hpp).
//
// The input is cut into blocks of 32,768 bytes (the last one shorter). Each
// block is compressed, and written stored instead when its payload would not
// come out smaller than the block (so also a block of one byte, which no
// compressed block can carry). At every prediction hit the greedy level copies
// the longest match; the smallest level weighs shorter copies by their
// estimated cost (codec/vor_copy_planner.hpp). Either way the output depends
// on the input alone, block by block: the same bytes for any number of
// threads, and for any cutting of the input into pieces whose sizes, except
// the last, are multiples of 32,768 bytes.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "codec/vor_copy_planner.hpp"

namespace vorn {

enum class vor_level : std::uint8_t {
  greedy,    // the longest copy at every prediction that holds: the fastest
  smallest,  // every choice of vor_choices: about 2 % smaller on source text, 2 to 2.5 times the time
};

constexpr vor_choices choices_of(vor_level level) {
  if (level == vor_level::greedy) return {};
  return {.later_matches = true, .price_switch_off = true, .end_one_early = true};
}

// Appends the VOR stream of `input` to `out` and returns the number of bytes
// appended. Blocks are independent, so up to `threads` threads share them.
//
// A large input may be fed piece by piece, appending to the same stream: when
// every piece but the last is a multiple of VOR_BLOCK_SIZE long, the result
// equals encoding the whole at once. Whether VOR paid off is for the caller
// to judge: only when the stream comes out shorter than the input, since
// even an input stored block by block costs a 2-byte header per block.
std::size_t vor_encode(std::span<const std::uint8_t> input, std::vector<std::uint8_t>& out,
                       unsigned threads = 1, vor_level level = vor_level::greedy);
// The same with the choices given one by one, to measure what each is worth.
std::size_t vor_encode(std::span<const std::uint8_t> input, std::vector<std::uint8_t>& out,
                       unsigned threads, const vor_choices& choices);

class block_encoder;

// The working state of encoding on one thread (code trees, prediction table,
// payload buffer), made once and kept from one input to the next: a caller
// that encodes many small inputs in turn saves making it afresh for each.
// encode gives the bytes of vor_encode on one thread at the same choices.
class vor_encoder {
 public:
  explicit vor_encoder(const vor_choices& choices);
  explicit vor_encoder(vor_level level = vor_level::greedy) : vor_encoder(choices_of(level)) {}
  ~vor_encoder();
  vor_encoder(const vor_encoder&) = delete;
  vor_encoder& operator=(const vor_encoder&) = delete;

  std::size_t encode(std::span<const std::uint8_t> input, std::vector<std::uint8_t>& out);

 private:
  std::unique_ptr<block_encoder> blocks_;
};

// Chooses the length of the copy at a prediction hit, given the count of
// bytes before the copy and the longest match there.
using vor_length_choice = std::function<std::uint32_t(std::uint32_t position, std::uint32_t longest)>;

// Compresses one block however long its payload comes out, and appends the
// payload (padded with zero bits to a whole byte) to `payload`. `block` holds
// 2 to 65,535 bytes; decoders accept no more than 32,768, and longer blocks,
// like lengths that run past the block's end, serve to build malformed streams.
// Without `choose`, the longest match is taken, as the greedy level does. A payload
// that would grow past four times the block's size (plus a little) is
// abandoned: nothing is appended.
void vor_compress_block(std::span<const std::uint8_t> block, std::vector<std::uint8_t>& payload,
                        const vor_length_choice& choose = {});

}  // namespace vorn
