#pragma once
// Method 6, VOR: independent blocks of at most 32,768 decoded bytes, each
// stored (bytes through a fixed substitution) or compressed (order-1 literal
// trees with semi-splaying, plus order-3 LZP prediction of copies).
//
// Stream: blocks back to back, each a big-endian 16-bit header (bit 15 set for
// a stored block; bits 14-0 the payload length, 0 meaning 32,768) and its
// payload. The data end at a block boundary; there is no end marker.

#include <cstdint>
#include <optional>

#include "codec/codec.hpp"
#include "codec/vor_model.hpp"

namespace vorn {

// One per transfer, made by vor_create as a single zero-filled allocation.
struct vor_state {
  std::array<literal_code_tree, LITERAL_CONTEXTS> literal_trees;
  length_code_tree length_tree;
  std::array<std::uint16_t, PREDICT_TABLE_SIZE> predict_table;
  byte_table stored_sub_table;
  // vor_run's block buffers, kept here so a transfer needs one allocation.
  std::array<std::uint8_t, VOR_BLOCK_SIZE> payload_buffer;
  std::array<std::uint8_t, VOR_BLOCK_SIZE> output_buffer;
};

int vor_create(void** state_out);
int vor_destroy(void* state);
// Asks the read function for each header (2 bytes) and each payload in one
// call; fewer bytes than asked for mean the entry's data ended there, so a
// block cut short is ERR_CORRUPT, a block that fails to decode ERR_UNKNOWN.
int vor_run(void* state, read_fn read, write_fn write, transfer_context& context);

inline constexpr codec_ops VOR_OPS{vor_create, vor_destroy, vor_run};

// Decodes one block of `payload_length` bytes (1 to 32,768) into `output`,
// which has room for 32,768 bytes. Gives the output length, or nothing when
// the block is malformed.
std::optional<std::uint32_t> vor_decode_block(vor_state& state, const std::uint8_t* payload,
                                              std::uint32_t payload_length, bool stored,
                                              std::uint8_t* output);

}  // namespace vorn
