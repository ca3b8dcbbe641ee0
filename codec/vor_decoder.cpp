#include "codec/vor_decoder.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "codec/result_code.hpp"
#include "codec/vor_stream.hpp"
#include "platform/fault_injection.hpp"

namespace vorn {

int vor_create(void** state_out) {
  // vor_state is a plain aggregate, so calloc's zeroed bytes are a valid,
  // zero-filled object.
  using fault_injection::fault_kind;
  auto* state = fault_injection::fails(fault_kind::allocation, "calloc")
                    ? nullptr
                    : static_cast<vor_state*>(std::calloc(1, sizeof(vor_state)));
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
    vor_block block;
    switch (read_vor_block(read, context, payload, block)) {
      case block_read::end: return OK;
      case block_read::corrupt: return ERR_CORRUPT;
      case block_read::block: break;
    }
    const std::optional<std::uint32_t> produced =
        vor_decode_block(state, payload, block.length, block.stored, output);
    if (!produced) return ERR_UNKNOWN;
    if (write(output, static_cast<int>(*produced), context) == 0) return ERR_DISK_FULL;
  }
}

// Decoding a compressed block.
//
// The payload's bits are taken most significant first, through a 64-bit
// buffer. When a symbol starts with fewer than 33 bits in it, the buffer is
// topped up with as many whole bytes as fit, by one eight-byte load while
// eight bytes remain. That load also brings the first bits of the byte after
// those taken; the next top-up puts that byte in the same place, so the stray
// bits are its own. The tree walk of a symbol then runs without a check per
// bit: past the valid bits it reads whatever the buffer holds, still reaches
// a leaf within 256 steps, and when it has used more bits than were valid it
// is redone bit by bit with top-ups, which also finds a payload that ends too
// soon. The walk leaves the tree untouched, so redoing it is safe.
//
// The format reads a payload byte only when one of its bits is needed, so an
// end of block is valid exactly when every payload byte has been taken into
// the buffer and fewer than eight bits are left unused.

namespace {

// Where one compressed block's decoding stands. vor_decode_block keeps it in
// a local so that its fields can live in registers: stores into the trees and
// the output could otherwise alias them.
struct vor_block_cursor {
  // Payload bits not yet used, the next one at bit 63; below the first
  // `bit_count` bits, zeros or the first bits of the byte at in_cursor.
  std::uint64_t bit_buffer;
  unsigned bit_count;
  const std::uint8_t* in_cursor;  // next payload byte not yet in bit_buffer
  const std::uint8_t* in_end;
  std::uint8_t* out_cursor;
  std::uint8_t* out_start;
  std::uint8_t* out_end;  // out_start + 32,768
};

// The hot steps are forced inline into the block loop, where the cursor's
// fields then stay in registers.
#define VOR_HOT [[gnu::always_inline]] inline

// Most codes are shorter; a longer one takes the checked walk.
inline constexpr unsigned REFILL_BELOW = 33;

// Compilers turn this into one load (and a byte swap where needed).
std::uint64_t load_big_endian_64(const std::uint8_t* bytes) {
  std::uint64_t word = 0;
  for (int i = 0; i < 8; ++i) word = (word << 8) | bytes[i];
  return word;
}

// The last bytes of a payload, one at a time.
[[gnu::noinline]] void refill_tail(vor_block_cursor& cursor) {
  while (cursor.bit_count <= 56 && cursor.in_cursor != cursor.in_end) {
    cursor.bit_buffer |= std::uint64_t{*cursor.in_cursor++} << (56 - cursor.bit_count);
    cursor.bit_count += 8;
  }
}

VOR_HOT void refill(vor_block_cursor& cursor) {
  if (cursor.in_end - cursor.in_cursor >= 8) {
    cursor.bit_buffer |= load_big_endian_64(cursor.in_cursor) >> cursor.bit_count;
    const unsigned whole_bytes = (64 - cursor.bit_count) / 8;
    cursor.in_cursor += whole_bytes;
    cursor.bit_count += 8 * whole_bytes;
    return;
  }
  refill_tail(cursor);
}

// The walk of vor_decode_symbol, checked bit by bit; false when the payload
// ends first.
[[gnu::noinline]] bool walk_checked(vor_block_cursor& cursor, const child_pair* tree,
                                   unsigned first_leaf, std::uint8_t* path, unsigned& depth,
                                   unsigned& node) {
  depth = 0;
  node = 0;
  do {
    if (cursor.bit_count == 0) {
      refill(cursor);
      if (cursor.bit_count == 0) return false;
    }
    const auto bit = static_cast<unsigned>(cursor.bit_buffer >> 63);
    cursor.bit_buffer <<= 1;
    --cursor.bit_count;
    path[depth++] = static_cast<std::uint8_t>(bit);
    node = child(tree, node, bit);
  } while (node < first_leaf);
  return true;
}

// Reads one symbol of `tree` and semi-splays the tree. Gives the symbol, or
// -1 when the payload runs out first.
VOR_HOT int vor_decode_symbol(vor_block_cursor& cursor, child_pair* tree, unsigned threshold) {
  if (cursor.bit_count < REFILL_BELOW) refill(cursor);
  const unsigned first_leaf = node_slot(threshold);
  std::uint8_t path[MAX_CODE_LENGTH];
  unsigned depth = 0;
  unsigned node = 0;
  std::uint64_t bits = cursor.bit_buffer;
  do {
    const auto bit = static_cast<unsigned>(bits >> 63);
    bits <<= 1;
    path[depth++] = static_cast<std::uint8_t>(bit);
    node = child(tree, node, bit);
  } while (node < first_leaf);
  if (depth <= cursor.bit_count) {
    cursor.bit_buffer = bits;
    cursor.bit_count -= depth;
  } else if (!walk_checked(cursor, tree, first_leaf, path, depth, node)) {
    return -1;
  }
  semi_splay(tree, path, depth);
  return static_cast<int>((node - first_leaf) / NODE_SCALE);
}

void reset_for_compressed_block(vor_state& state) {
  state.predict_table.fill(PREDICT_EMPTY);
  state.literal_trees[0] = FRESH_LITERAL_TREE;
  std::fill(state.literal_trees.begin() + 1, state.literal_trees.end(), state.literal_trees[0]);
  state.length_tree = FRESH_LENGTH_TREE;
}

VOR_HOT int decode_literal(vor_state& state, vor_block_cursor& cursor, std::uint8_t previous) {
  return vor_decode_symbol(cursor, state.literal_trees[previous & LITERAL_CONTEXT_MASK].data(),
                           LITERAL_THRESHOLD);
}

// Copies `count` bytes (at most 31, one length symbol's worth) from `source`
// to the end of the output as if one at a time, so a source overlapping the
// bytes being written repeats them. When the source is at least eight behind
// and the output has room, four eight-byte steps copy 32 bytes whatever the
// count: the same steps every time, and the bytes past the copy are written
// over before anything reads them.
inline constexpr unsigned FIXED_COPY = 32;
static_assert(LENGTH_CONTINUES < FIXED_COPY);

VOR_HOT void copy_match(vor_block_cursor& cursor, const std::uint8_t*& source, unsigned count) {
  std::uint8_t* out = cursor.out_cursor;
  if (out - source >= 8 && cursor.out_end - out >= static_cast<std::ptrdiff_t>(FIXED_COPY)) {
    for (unsigned done = 0; done < FIXED_COPY; done += 8) std::memcpy(out + done, source + done, 8);
  } else {
    for (unsigned i = 0; i < count; ++i) out[i] = source[i];
  }
  cursor.out_cursor = out + count;
  source += count;
}

// The prediction step after each literal, `last`: may decode and copy a match.
// False when the block is malformed.
VOR_HOT bool vor_predict(vor_state& state, vor_block_cursor& cursor, std::uint8_t last) {
  const auto position = static_cast<std::uint16_t>(cursor.out_cursor - cursor.out_start);
  const prediction hit = predict(state.predict_table.data(), cursor.out_start, position, last);
  if (hit.source == 0) return true;

  int length = vor_decode_symbol(cursor, state.length_tree.data(), LENGTH_THRESHOLD);
  if (length < 0) return false;
  settle_prediction(hit, static_cast<unsigned>(length), cursor.out_start, position);

  const std::uint8_t* source = cursor.out_start + hit.source;
  for (;;) {
    if (length > cursor.out_end - cursor.out_cursor) return false;
    copy_match(cursor, source, static_cast<unsigned>(length));
    if (length != static_cast<int>(LENGTH_CONTINUES)) return true;
    length = vor_decode_symbol(cursor, state.length_tree.data(), LENGTH_THRESHOLD);
    if (length < 0) return false;
  }
}

}  // namespace

std::optional<std::uint32_t> vor_decode_block(vor_state& state, const std::uint8_t* payload,
                                              std::uint32_t payload_length, bool stored,
                                              std::uint8_t* output) {
  if (stored) {
    for (std::uint32_t i = 0; i < payload_length; ++i) output[i] = state.stored_sub_table[payload[i]];
    return payload_length;
  }

  reset_for_compressed_block(state);
  vor_block_cursor cursor{0, 0, payload, payload + payload_length, output, output, output + VOR_BLOCK_SIZE};
  // The first two bytes are always literals: the end-of-block symbol is not
  // recognised there, so a compressed block yields at least two bytes.
  std::uint8_t previous = 0;
  for (int i = 0; i < 2; ++i) {
    const int symbol = decode_literal(state, cursor, previous);
    if (symbol < 0) return std::nullopt;
    previous = static_cast<std::uint8_t>(symbol);
    *cursor.out_cursor++ = previous;
  }
  for (;;) {
    const int symbol = decode_literal(state, cursor, cursor.out_cursor[-1]);
    if (symbol < 0) return std::nullopt;
    if (symbol == static_cast<int>(END_OF_BLOCK)) {
      if (cursor.in_cursor != cursor.in_end || cursor.bit_count >= 8) return std::nullopt;
      return static_cast<std::uint32_t>(cursor.out_cursor - cursor.out_start);
    }
    if (cursor.out_cursor == cursor.out_end) return std::nullopt;
    const auto literal = static_cast<std::uint8_t>(symbol);
    *cursor.out_cursor++ = literal;
    if (!vor_predict(state, cursor, literal)) return std::nullopt;
  }
}

}  // namespace vorn
