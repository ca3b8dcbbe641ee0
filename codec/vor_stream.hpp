#pragma once
// The shape of a VOR stream: blocks one after another, each a big-endian
// 16-bit header (bit 15 set for a stored block, bits 14 to 0 the payload's
// length, 0 meaning 32,768) and its payload, until the entry's data end at
// a block's boundary. The one reader of it that every runner uses.

#include <cstdint>

#include "codec/codec.hpp"

namespace vorn {

struct vor_block {
  bool stored = false;
  std::uint32_t length = 0;  // of the payload
};

enum class block_read : std::uint8_t {
  block,    // a whole block was read
  end,      // the data ended at a block's boundary
  corrupt,  // a header or payload cut short, or a failed read
};

// Reads the next block's header and its payload into `payload` (room for
// VOR_BLOCK_SIZE bytes) through `read`.
block_read read_vor_block(read_fn read, transfer_context& context, std::uint8_t* payload,
                          vor_block& block);

// The most bytes a stream of `compressed_size` bytes can decode to: every
// block takes its header and at least one payload byte, and decodes to
// VOR_BLOCK_SIZE bytes at most.
std::uint64_t vor_most_decoded_size(std::uint32_t compressed_size);

}  // namespace vorn
