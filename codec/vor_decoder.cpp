#include "codec/vor_decoder.hpp"

#include <algorithm>
#include <cstdlib>

#include "archive/result_code.hpp"

namespace vorn {

int vor_create(void** state_out) {
  // vor_state is a plain aggregate, so calloc's zeroed bytes are a valid,
  // zero-filled object.
  auto* state = static_cast<vor_state*>(std::calloc(1, sizeof(vor_state)));
  if (state == nullptr) return ERR_NO_MEMORY;
  state->stored_sub_table = STORED_SUB_TABLE;
  *state_out = state;
  return OK;
}

int vor_destroy(void* state) {
  if (state == nullptr) return ERR_INVALID_HANDLE;
  std::free(state);
  return OK;
}

int vor_run(void* state_pointer, read_fn read, write_fn write, transfer_context& context) {
  if (state_pointer == nullptr) return ERR_INVALID_HANDLE;
  vor_state& state = *static_cast<vor_state*>(state_pointer);
  std::uint8_t* const payload = state.payload_buffer.data();
  std::uint8_t* const output = state.output_buffer.data();
  for (;;) {
    std::uint8_t header[VOR_HEADER_SIZE];
    const int header_count = read(header, VOR_HEADER_SIZE, context);
    if (header_count == 0) return OK;
    if (header_count != static_cast<int>(VOR_HEADER_SIZE)) return ERR_CORRUPT;

    const unsigned word = (unsigned{header[0]} << 8) | header[1];
    const bool stored = (word & VOR_STORED_FLAG) != 0;
    const std::uint32_t length = (word & VOR_LENGTH_MASK) == 0 ? VOR_BLOCK_SIZE : word & VOR_LENGTH_MASK;
    if (read(payload, length, context) != static_cast<int>(length)) return ERR_CORRUPT;

    const std::optional<std::uint32_t> produced = vor_decode_block(state, payload, length, stored, output);
    if (!produced) return ERR_UNKNOWN;
    if (write(output, static_cast<int>(*produced), context) == 0) return ERR_DISK_FULL;
  }
}

namespace {

void reset_for_compressed_block(vor_state& state, const std::uint8_t* payload,
                                std::uint32_t payload_length, std::uint8_t* output) {
  state.predict_table.fill(PREDICT_EMPTY);
  state.literal_trees[0] = FRESH_LITERAL_TREE;
  std::fill(state.literal_trees.begin() + 1, state.literal_trees.end(), state.literal_trees[0]);
  state.length_tree = FRESH_LENGTH_TREE;
  state.bit_buffer = 0x8000;
  state.out_cursor = output;
  state.out_start = output;
  state.out_end = output + VOR_BLOCK_SIZE;
  state.in_cursor = payload;
  state.in_end = payload + payload_length;
}

int decode_literal(vor_state& state, std::uint8_t previous) {
  return vor_decode_symbol(state, state.literal_trees[previous & LITERAL_CONTEXT_MASK].data(),
                           LITERAL_THRESHOLD);
}

// Copies `count` bytes from `source` to the end of the output, one at a time,
// so a source overlapping the bytes being written repeats them.
void copy_match(vor_state& state, const std::uint8_t*& source, unsigned count) {
  for (unsigned i = 0; i < count; ++i) *state.out_cursor++ = *source++;
}

}  // namespace

std::optional<std::uint32_t> vor_decode_block(vor_state& state, const std::uint8_t* payload,
                                              std::uint32_t payload_length, bool stored,
                                              std::uint8_t* output) {
  if (stored) {
    for (std::uint32_t i = 0; i < payload_length; ++i) output[i] = state.stored_sub_table[payload[i]];
    return payload_length;
  }

  reset_for_compressed_block(state, payload, payload_length, output);
  // The first two bytes are always literals: the end-of-block symbol is not
  // recognised there, so a compressed block yields at least two bytes.
  std::uint8_t previous = 0;
  for (int i = 0; i < 2; ++i) {
    const int symbol = decode_literal(state, previous);
    if (symbol < 0) return std::nullopt;
    previous = static_cast<std::uint8_t>(symbol);
    *state.out_cursor++ = previous;
  }
  for (;;) {
    const int symbol = decode_literal(state, state.out_cursor[-1]);
    if (symbol < 0) return std::nullopt;
    if (symbol == static_cast<int>(END_OF_BLOCK)) {
      if (state.in_cursor != state.in_end) return std::nullopt;
      return static_cast<std::uint32_t>(state.out_cursor - state.out_start);
    }
    if (state.out_cursor == state.out_end) return std::nullopt;
    *state.out_cursor++ = static_cast<std::uint8_t>(symbol);
    if (!vor_predict(state)) return std::nullopt;
  }
}

int vor_decode_symbol(vor_state& state, child_pair* tree, unsigned threshold) {
  std::uint8_t path[MAX_CODE_LENGTH];
  unsigned depth = 0;
  unsigned node = 0;
  do {
    unsigned bit;
    if (state.bit_buffer & 0x8000u) {
      // Empty: the sentinel at bit 8 has reached bit 15.
      if (state.in_cursor == state.in_end) return -1;
      const unsigned byte = *state.in_cursor++;
      bit = byte >> 7;
      state.bit_buffer = static_cast<std::uint16_t>((byte | 0x80u) << 1);
    } else {
      bit = (state.bit_buffer >> 7) & 1u;
      state.bit_buffer = static_cast<std::uint16_t>(state.bit_buffer << 1);
    }
    node = tree[node][bit];
    path[depth++] = static_cast<std::uint8_t>(bit);
  } while (node < threshold);
  semi_splay(tree, path, depth);
  return static_cast<int>(node - threshold);
}

bool vor_predict(vor_state& state) {
  const auto position = static_cast<std::uint16_t>(state.out_cursor - state.out_start);
  const prediction hit = predict(state.predict_table.data(), state.out_start, position);
  if (hit.source == 0) return true;

  int length = vor_decode_symbol(state, state.length_tree.data(), LENGTH_THRESHOLD);
  if (length < 0) return false;
  settle_prediction(hit, static_cast<unsigned>(length), state.out_start, position);

  const std::uint8_t* source = state.out_start + hit.source;
  for (;;) {
    if (length > state.out_end - state.out_cursor) return false;
    copy_match(state, source, static_cast<unsigned>(length));
    if (length != static_cast<int>(LENGTH_CONTINUES)) return true;
    length = vor_decode_symbol(state, state.length_tree.data(), LENGTH_THRESHOLD);
    if (length < 0) return false;
  }
}

}  // namespace vorn
