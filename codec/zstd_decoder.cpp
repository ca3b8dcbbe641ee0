#include "codec/zstd_decoder.hpp"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#define ZSTD_STATIC_LINKING_ONLY
#include <zstd.h>
#include <zstd_errors.h>

#include "codec/result_code.hpp"

namespace vorn {
namespace {

// The input is read in chunks of this size; a frame header is at most
// ZSTD_FRAMEHEADERSIZE_MAX bytes.
constexpr std::size_t INPUT_CHUNK = 64u << 10;

struct zstd_state {
  ZSTD_DCtx* decoder = nullptr;
  std::vector<std::uint8_t> input;  // bytes [begin, end) not yet decoded
  std::size_t begin = 0;
  std::size_t end = 0;
  std::vector<std::uint8_t> output;
  bool input_ended = false;
  bool read_failed = false;

  // Moves what is left to the front and reads more behind it.
  void refill(read_fn read, transfer_context& context) {
    if (input_ended) return;
    std::memmove(input.data(), input.data() + begin, end - begin);
    end -= begin;
    begin = 0;
    const int count = read(input.data() + end, static_cast<std::uint32_t>(input.size() - end), context);
    if (count <= 0) {
      input_ended = true;
      read_failed = count < 0;
      return;
    }
    end += static_cast<std::size_t>(count);
  }
};

// Decodes the frame at the input's front; OK once it has ended.
int run_frame(zstd_state& state, read_fn read, write_fn write, transfer_context& context) {
  while (state.end - state.begin < ZSTD_FRAMEHEADERSIZE_MAX && !state.input_ended) {
    state.refill(read, context);
  }
  ZSTD_frameHeader header;
  const std::size_t needed =
      ZSTD_getFrameHeader(&header, state.input.data() + state.begin, state.end - state.begin);
  if (ZSTD_isError(needed)) return ERR_UNKNOWN;
  if (needed != 0) return ERR_CORRUPT;  // the data end inside the header
  if (header.frameType != ZSTD_frame) return ERR_UNKNOWN;
  if (header.windowSize > ZSTD_WINDOW_LIMIT) return ERR_NOT_SUPPORTED;
  if (header.frameContentSize == ZSTD_CONTENTSIZE_UNKNOWN) return ERR_CORRUPT;
  // Refused as a write past the limit is, before a byte of it is decoded.
  if (header.frameContentSize > context.output_limit - context.produced) {
    context.wrong_size = true;
    return ERR_DISK_FULL;
  }
  const void* dictionary = nullptr;
  if (header.dictID != 0) {
    const zstd_dictionary* found =
        context.dictionaries != nullptr ? context.dictionaries->find(header.dictID) : nullptr;
    if (found == nullptr) return ERR_CORRUPT;
    dictionary = found->prepared();
  }
  ZSTD_DCtx_reset(state.decoder, ZSTD_reset_session_only);
  if (ZSTD_isError(ZSTD_DCtx_refDDict(state.decoder, static_cast<const ZSTD_DDict*>(dictionary)))) {
    return ERR_NO_MEMORY;
  }

  for (;;) {
    ZSTD_inBuffer in = {state.input.data() + state.begin, state.end - state.begin, 0};
    ZSTD_outBuffer out = {state.output.data(), state.output.size(), 0};
    const std::size_t hint = ZSTD_decompressStream(state.decoder, &out, &in);
    state.begin += in.pos;
    if (ZSTD_isError(hint)) {
      const ZSTD_ErrorCode code = ZSTD_getErrorCode(hint);
      if (code == ZSTD_error_memory_allocation) return ERR_NO_MEMORY;
      return code == ZSTD_error_frameParameter_windowTooLarge ? ERR_NOT_SUPPORTED : ERR_UNKNOWN;
    }
    if (out.pos > 0 && write(state.output.data(), static_cast<int>(out.pos), context) == 0) {
      return ERR_DISK_FULL;
    }
    if (hint == 0) return OK;
    // A full output may hold more without new input; otherwise it wants input.
    if (out.pos < out.size && state.begin == state.end) {
      state.refill(read, context);
      if (state.begin == state.end) return ERR_CORRUPT;
    }
  }
}

}  // namespace

std::unique_ptr<zstd_dictionary> zstd_dictionary::load(std::string bytes, std::uint32_t id) {
  if (bytes.size() > ZSTD_DICTIONARY_LIMIT || id == 0 ||
      ZSTD_getDictID_fromDict(bytes.data(), bytes.size()) != id) {
    return nullptr;
  }
  ZSTD_DDict* prepared = ZSTD_createDDict_advanced(bytes.data(), bytes.size(), ZSTD_dlm_byRef,
                                                   ZSTD_dct_fullDict, ZSTD_defaultCMem);
  if (prepared == nullptr) return nullptr;
  try {
    return std::unique_ptr<zstd_dictionary>(new zstd_dictionary(std::move(bytes), prepared));
  } catch (const std::bad_alloc&) {
    ZSTD_freeDDict(prepared);
    return nullptr;
  }
}

zstd_dictionary::~zstd_dictionary() {
  ZSTD_freeDDict(static_cast<ZSTD_DDict*>(const_cast<void*>(prepared_)));
}

int zstd_create(void** state_out) {
  zstd_state* state = new (std::nothrow) zstd_state;
  if (state == nullptr) return ERR_NO_MEMORY;
  try {
    state->input.resize(INPUT_CHUNK);
    state->output.resize(ZSTD_DStreamOutSize());
  } catch (const std::bad_alloc&) {
    delete state;
    return ERR_NO_MEMORY;
  }
  state->decoder = ZSTD_createDCtx();
  if (state->decoder == nullptr ||
      ZSTD_isError(ZSTD_DCtx_setParameter(state->decoder, ZSTD_d_windowLogMax,
                                          static_cast<int>(ZSTD_WINDOW_LOG_LIMIT)))) {
    zstd_destroy(state);
    return ERR_NO_MEMORY;
  }
  *state_out = state;
  return OK;
}

int zstd_destroy(void* state) {
  if (state == nullptr) return ERR_INVALID_HANDLE;
  auto* own = static_cast<zstd_state*>(state);
  ZSTD_freeDCtx(own->decoder);
  delete own;
  return OK;
}

int zstd_run(void* state, read_fn read, write_fn write, transfer_context& context) {
  if (state == nullptr) return ERR_INVALID_HANDLE;
  auto& own = *static_cast<zstd_state*>(state);
  own.begin = own.end = 0;
  own.input_ended = own.read_failed = false;
  for (;;) {
    if (own.begin == own.end) own.refill(read, context);
    if (own.read_failed) return ERR_CORRUPT;
    if (own.begin == own.end) return OK;  // every frame decoded
    const int result = run_frame(own, read, write, context);
    if (result != OK) return own.read_failed ? ERR_CORRUPT : result;
  }
}

std::uint64_t zstd_most_decoded_size(std::uint32_t compressed_size) {
  // The densest frame: a header of 6 bytes, then blocks of 4 bytes each
  // repeating one byte for a whole block (128 KiB).
  constexpr std::uint64_t smallest_frame = 6;
  constexpr std::uint64_t densest_block = 4;
  if (compressed_size < smallest_frame + 3) return 0;
  return (compressed_size / densest_block + 1) * std::uint64_t{ZSTD_BLOCKSIZE_MAX};
}

std::uint64_t zstd_state_size(std::uint64_t frame_size) {
  const std::uint64_t window = std::min(frame_size, ZSTD_WINDOW_LIMIT);
  return ZSTD_estimateDCtxSize() + INPUT_CHUNK + ZSTD_DStreamOutSize() + window +
         2 * std::uint64_t{ZSTD_BLOCKSIZE_MAX};
}

std::uint64_t zstd_state_memory(const void* state) {
  const auto& own = *static_cast<const zstd_state*>(state);
  return sizeof own + ZSTD_sizeof_DCtx(own.decoder) + own.input.capacity() + own.output.capacity();
}

}  // namespace vorn
