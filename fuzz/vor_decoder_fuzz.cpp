// Any bytes as the data of a VOR entry, through vor_run. The decoder may
// refuse them, but what it delivers must fit the stream: an independent walk
// over the block headers tells how many blocks there are, whether the last
// one is cut short and what each stored block decodes to. Reads and writes
// outside the decoder's buffers are the sanitizers' to catch.

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "archive/result_code.hpp"
#include "codec/vor_decoder.hpp"
#include "fuzz/fuzz_check.hpp"
#include "tests/support/memory_transfer.hpp"

namespace vorn {
namespace {

struct block_layout {
  bool stored;
  std::size_t payload_offset;
  std::uint32_t payload_length;
};

struct stream_layout {
  std::vector<block_layout> blocks;  // the complete ones, in order
  bool cut_short = false;            // bytes left over that make no complete block
};

stream_layout walk_blocks(std::span<const std::uint8_t> stream) {
  stream_layout layout;
  std::size_t next = 0;
  while (next < stream.size()) {
    if (stream.size() - next < VOR_HEADER_SIZE) {
      layout.cut_short = true;
      break;
    }
    const unsigned word = (unsigned{stream[next]} << 8) | stream[next + 1];
    const std::uint32_t length = (word & VOR_LENGTH_MASK) == 0 ? VOR_BLOCK_SIZE : word & VOR_LENGTH_MASK;
    const std::size_t payload_offset = next + VOR_HEADER_SIZE;
    if (stream.size() - payload_offset < length) {
      layout.cut_short = true;
      break;
    }
    layout.blocks.push_back({(word & VOR_STORED_FLAG) != 0, payload_offset, length});
    next = payload_offset + length;
  }
  return layout;
}

}  // namespace
}  // namespace vorn

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorn;
  const std::span<const std::uint8_t> stream(data, size);
  const stream_layout layout = walk_blocks(stream);

  testing::memory_transfer transfer(stream);
  const int result = transfer.run(VOR_OPS);
  const std::size_t written = transfer.write_lengths.size();

  // Blocks decode in order; the first one that fails ends the run, and only
  // a compressed block can fail to decode.
  if (result == ERR_UNKNOWN) {
    FUZZ_CHECK(written < layout.blocks.size());
    FUZZ_CHECK(!layout.blocks[written].stored);
  } else {
    FUZZ_CHECK(result == (layout.cut_short ? ERR_CORRUPT : OK));
    FUZZ_CHECK(written == layout.blocks.size());
  }

  // Each block was asked for as a header and then its whole payload.
  for (std::size_t i = 0; i < written; ++i) {
    FUZZ_CHECK(transfer.read_requests[2 * i] == VOR_HEADER_SIZE);
    FUZZ_CHECK(transfer.read_requests[2 * i + 1] == layout.blocks[i].payload_length);
  }

  // Where each block's output starts within what was written.
  std::vector<std::size_t> starts;
  std::size_t delivered = 0;
  for (std::size_t i = 0; i < written; ++i) {
    starts.push_back(delivered);
    delivered += static_cast<std::size_t>(transfer.write_lengths[i]);
  }
  FUZZ_CHECK(delivered == transfer.output.size());

  // What each block delivered: a stored block its payload through the
  // substitution, a compressed one 2 to 32,768 bytes, and the same bytes
  // again when decoded by itself. The blocks are redone last to first with
  // one state, so each one meets the traces of others.
  codec_state again;
  FUZZ_CHECK(again.create(VOR_OPS) == OK);
  vor_state& again_state = *static_cast<vor_state*>(again.get());
  std::vector<std::uint8_t> output(VOR_BLOCK_SIZE);
  for (std::size_t i = written; i-- > 0;) {
    const block_layout& block = layout.blocks[i];
    const auto length = static_cast<std::uint32_t>(transfer.write_lengths[i]);
    const std::uint8_t* produced = transfer.output.data() + starts[i];
    if (block.stored) {
      FUZZ_CHECK(length == block.payload_length);
      for (std::uint32_t k = 0; k < length; ++k) {
        FUZZ_CHECK(produced[k] == STORED_SUB_TABLE[data[block.payload_offset + k]]);
      }
    } else {
      FUZZ_CHECK(length >= 2 && length <= VOR_BLOCK_SIZE);
      const std::optional<std::uint32_t> redone = vor_decode_block(
          again_state, data + block.payload_offset, block.payload_length, false, output.data());
      FUZZ_CHECK(redone == length);
      FUZZ_CHECK(std::memcmp(output.data(), produced, length) == 0);
    }
  }
  return 0;
}
