// Any bytes through the VOR encoder and back through the decoder.
//
// The whole input, by vor_encode at each level: the stream decodes to the
// input, costs at most a header per block more than the input, and is the
// same whether encoded twice, on several threads or in pieces of whole blocks.
//
// The first block again, by vor_compress_block with copy lengths of the
// input's own choosing (any length up to the longest match): the decoder
// must follow every choice a writer may make, not only the longest match,
// including the length 0 that switches a prediction slot off.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "archive/result_code.hpp"
#include "codec/vor_decoder.hpp"
#include "codec/vor_encoder.hpp"
#include "fuzz/fuzz_check.hpp"
#include "tests/support/memory_transfer.hpp"

namespace vorn {
namespace {

constexpr codec_ops VOR_OPS{vor_create, vor_destroy, vor_run};

std::vector<std::uint8_t> decode(std::span<const std::uint8_t> stream) {
  testing::memory_transfer transfer(stream);
  FUZZ_CHECK(transfer.run(VOR_OPS) == OK);
  return transfer.output;
}

std::vector<std::uint8_t> encode(std::span<const std::uint8_t> input, unsigned threads, vor_level level) {
  std::vector<std::uint8_t> stream;
  const std::size_t appended = vor_encode(input, stream, threads, level);
  FUZZ_CHECK(appended == stream.size());
  return stream;
}

void check_whole_input(std::span<const std::uint8_t> input, vor_level level) {
  const std::vector<std::uint8_t> stream = encode(input, 1, level);
  const std::size_t blocks = (input.size() + VOR_BLOCK_SIZE - 1) / VOR_BLOCK_SIZE;
  FUZZ_CHECK(stream.size() <= input.size() + VOR_HEADER_SIZE * blocks);
  FUZZ_CHECK(std::ranges::equal(decode(stream), input));

  FUZZ_CHECK(encode(input, 1, level) == stream);
  FUZZ_CHECK(encode(input, 3, level) == stream);

  // Pieces: whole blocks first, then the rest, appended to one stream.
  if (input.size() > VOR_BLOCK_SIZE) {
    std::vector<std::uint8_t> pieces;
    vor_encode(input.first(VOR_BLOCK_SIZE), pieces, 1, level);
    vor_encode(input.subspan(VOR_BLOCK_SIZE), pieces, 1, level);
    FUZZ_CHECK(pieces == stream);
  }
}

// Copy lengths drawn from a generator seeded by the input, so that every
// input makes its own choices, the same ones each run.
class length_chooser {
 public:
  explicit length_chooser(std::uint32_t seed) : state_(seed | 1u) {}

  std::uint32_t operator()(std::uint32_t /*position*/, std::uint32_t longest) {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // Half the time the longest match, as vor_encode takes it; else any
    // length from 0 to it.
    if ((state_ & 1u) != 0) return longest;
    return (state_ >> 1) % (longest + 1);
  }

 private:
  std::uint32_t state_;
};

void check_chosen_lengths(std::span<const std::uint8_t> input) {
  const std::span<const std::uint8_t> block =
      input.first(std::min<std::size_t>(input.size(), VOR_BLOCK_SIZE));
  if (block.size() < 2) return;
  std::uint32_t seed = 0;
  for (std::size_t i = 0; i < std::min<std::size_t>(block.size(), 4); ++i) seed = (seed << 8) | block[i];
  length_chooser chooser(seed);
  std::vector<std::uint8_t> payload;
  vor_compress_block(block, payload, [&chooser](std::uint32_t position, std::uint32_t longest) {
    return chooser(position, longest);
  });
  // A payload that grew too far was given up, and one longer than a block
  // has no header that could carry it.
  if (payload.empty() || payload.size() > VOR_BLOCK_SIZE) return;

  void* state = nullptr;
  FUZZ_CHECK(vor_create(&state) == OK);
  std::vector<std::uint8_t> output(VOR_BLOCK_SIZE);
  const std::optional<std::uint32_t> length =
      vor_decode_block(*static_cast<vor_state*>(state), payload.data(),
                       static_cast<std::uint32_t>(payload.size()), false, output.data());
  vor_destroy(state);
  FUZZ_CHECK(length == block.size());
  FUZZ_CHECK(std::ranges::equal(std::span(output).first(block.size()), block));
}

}  // namespace
}  // namespace vorn

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  for (const vorn::vor_level level : {vorn::vor_level::greedy, vorn::vor_level::smallest}) {
    vorn::check_whole_input(input, level);
  }
  vorn::check_chosen_lengths(input);
  return 0;
}
