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
  std::uint16_t bit_buffer;  // unused bits of the current payload byte, with a sentinel
  std::uint8_t* out_cursor;
  std::uint8_t* out_start;
  std::uint8_t* out_end;
  const std::uint8_t* in_cursor;
  const std::uint8_t* in_end;
  // vor_run's block buffers, kept here so a transfer needs one allocation.
  std::array<std::uint8_t, VOR_BLOCK_SIZE> payload_buffer;
  std::array<std::uint8_t, VOR_BLOCK_SIZE> output_buffer;
};

int vor_create(void** state_out);
int vor_destroy(void* state);
int vor_run(void* state, read_fn read, write_fn write, transfer_context& context);

// Decodes one block of `payload_length` bytes (1 to 32,768) into `output`,
// which has room for 32,768 bytes. Gives the output length, or nothing when
// the block is malformed.
std::optional<std::uint32_t> vor_decode_block(vor_state& state, const std::uint8_t* payload,
                                              std::uint32_t payload_length, bool stored,
                                              std::uint8_t* output);

// Reads one symbol of `tree` from the payload and semi-splays the tree. Gives
// the symbol, or -1 when the payload runs out first.
int vor_decode_symbol(vor_state& state, child_pair* tree, unsigned threshold);

// The prediction step after each literal: may decode and copy a match.
// False when the block is malformed.
bool vor_predict(vor_state& state);

}  // namespace vorn
