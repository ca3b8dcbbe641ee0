/*
 * Splits a VOR stream into blocks, one header and payload per call, and works out from the
 * compressed size alone how much such a stream can decode to.
 */
#include "codec/vor_stream.hpp"

#include "codec/big_endian.hpp"
#include "codec/vor_model.hpp"

namespace vorn {

block_read read_vor_block(read_fn read, transfer_context& context, std::uint8_t* payload,
                          vor_block& block) {
  std::uint8_t header[VOR_HEADER_SIZE];
  const int header_count = read(header, VOR_HEADER_SIZE, context);
  if (header_count == 0) return block_read::end;
  if (header_count != static_cast<int>(VOR_HEADER_SIZE)) return block_read::corrupt;
  const std::uint16_t word = load_be16(header);
  block.stored = (word & VOR_STORED_FLAG) != 0;
  block.length = (word & VOR_LENGTH_MASK) == 0 ? VOR_BLOCK_SIZE : word & VOR_LENGTH_MASK;
  if (read(payload, block.length, context) != static_cast<int>(block.length)) {
    return block_read::corrupt;
  }
  return block_read::block;
}

std::uint64_t vor_most_decoded_size(std::uint32_t compressed_size) {
  // With 2-byte headers, 10 bytes hold at most 3 blocks, so 3 * 32,768 = 98,304.
  return std::uint64_t{compressed_size / (VOR_HEADER_SIZE + 1)} * VOR_BLOCK_SIZE;
}

}  // namespace vorn
