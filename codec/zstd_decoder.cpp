/*
 * Decodes an entry stored as zstd frames, one frame at a time. The reader checks a frame's header
 * and sizes its buffers, then collects the rest of its bytes; the frame is decoded into one output
 * buffer, which goes out in pieces. run_frames repeats these steps in that order until the data
 * end or a step fails. The reader holds input across frames, so positions in the data are the
 * context's count less what is still buffered. Its start comes before the first header, and
 * read_rest relies on the limit and checksum flag that read_header left behind.
 */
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
#include "codec/x86_filter.hpp"
#include "platform/fault_injection.hpp"

namespace vorn {
namespace {

// The input is read in chunks of this size, or straight into a frame where
// a block is larger.
constexpr std::size_t INPUT_CHUNK = 64u << 10;
constexpr std::size_t BLOCK_HEADER_SIZE = 3;
constexpr std::uint32_t RLE_BLOCK = 1;
constexpr std::uint32_t RESERVED_BLOCK = 3;
constexpr std::size_t CHECKSUM_SIZE = 4;
// A frame's output goes to the write function in pieces of this size.
constexpr std::uint64_t WRITE_PIECE = ZSTD_BLOCKSIZE_MAX;

// Kept from run to run: the reader is started anew for each, while the vectors keep their capacity
// for later frames.
struct zstd_state {
  ZSTD_DCtx* decoder = nullptr;
  zstd_frame_reader reader;
  zstd_frame frame;
};

int decoding_error(std::size_t code) {
  switch (ZSTD_getErrorCode(code)) {
    case ZSTD_error_memory_allocation: return ERR_NO_MEMORY;
    case ZSTD_error_frameParameter_windowTooLarge: return ERR_NOT_SUPPORTED;
    default: return ERR_UNKNOWN;
  }
}

}  // namespace

// For 1 MiB of content: 1,048,576 + 4,096 from zstd's bound, then 18 + 3 + 4, so 1,052,697 bytes.
std::uint64_t zstd_frame_bytes_limit(std::uint64_t content_size) {
  return ZSTD_COMPRESSBOUND(content_size) + ZSTD_FRAMEHEADERSIZE_MAX + BLOCK_HEADER_SIZE +
         CHECKSUM_SIZE;
}

std::unique_ptr<zstd_dictionary> zstd_dictionary::load(std::string bytes, std::uint32_t id) {
  // ZSTD_getDictID_fromDict gives 0 for bytes that are not in the dictionary format, so an `id` of
  // 0 would match them and is refused first.
  if (bytes.size() > ZSTD_DICTIONARY_LIMIT || id == 0 ||
      ZSTD_getDictID_fromDict(bytes.data(), bytes.size()) != id) {
    return nullptr;
  }
  // By reference: the content stays in the string's buffer, which must live unchanged as long as
  // the prepared form. ZSTD_dct_fullDict refuses bytes that would otherwise pass as raw content.
  ZSTD_DDict* prepared = ZSTD_createDDict_advanced(bytes.data(), bytes.size(), ZSTD_dlm_byRef,
                                                   ZSTD_dct_fullDict, ZSTD_defaultCMem);
  if (prepared == nullptr) return nullptr;
  try {
    return std::unique_ptr<zstd_dictionary>(new zstd_dictionary(std::move(bytes), prepared));
  } catch (const std::bad_alloc&) {
    // No object owns the prepared form yet, so it is freed here.
    ZSTD_freeDDict(prepared);
    return nullptr;
  }
}

zstd_dictionary::~zstd_dictionary() {
  // This body runs before the members are destroyed, so the prepared form goes before the bytes it
  // refers to.
  ZSTD_freeDDict(static_cast<ZSTD_DDict*>(const_cast<void*>(prepared_)));
}

std::uint64_t zstd_dictionary::memory() const {
  return sizeof *this + bytes_.capacity() + ZSTD_sizeof_DDict(static_cast<const ZSTD_DDict*>(prepared_));
}

int zstd_frame_reader::start(const transfer_context& context) {
  begin_ = end_ = 0;
  input_ended_ = read_failed_ = false;
  // Taken once: later limit checks add `announced_` to it, and so do not depend on how many frames
  // have been written by then.
  produced_before_ = context.produced;
  announced_ = 0;
  try {
    input_.resize(INPUT_CHUNK);
  } catch (const std::bad_alloc&) {
    return ERR_NO_MEMORY;
  }
  return OK;
}

// Moves the unread bytes to the front and reads once into the room behind them. Callers hold less
// than a full header's bytes when they come here, so there is room. After an end or a failed read
// it returns false until the next start.
bool zstd_frame_reader::fill(read_fn read, transfer_context& context) {
  if (input_ended_) return false;
  std::memmove(input_.data(), input_.data() + begin_, end_ - begin_);
  end_ -= begin_;
  begin_ = 0;
  const int count = read(input_.data() + end_, static_cast<std::uint32_t>(input_.size() - end_), context);
  if (count <= 0) {
    input_ended_ = true;
    read_failed_ = count < 0;
    return false;
  }
  end_ += static_cast<std::size_t>(count);
  return true;
}

// `into` has room for `count` more bytes: read_header reserved the most a
// frame may take, and read_rest never goes past it.
bool zstd_frame_reader::take(read_fn read, transfer_context& context, std::size_t count,
                             std::vector<std::uint8_t>& into) {
  while (count > 0) {
    // Only with the buffer empty, or the bytes in it would be overtaken by later ones.
    if (begin_ == end_ && count >= input_.size() && !input_ended_) {
      // A large block goes straight into the frame.
      const std::size_t start = into.size();
      into.resize(start + count);
      const int got = read(into.data() + start, static_cast<std::uint32_t>(count), context);
      // A read may give less than was asked, so the vector is cut back to what came and the loop
      // asks for the rest. A negative count keeps nothing.
      into.resize(start + static_cast<std::size_t>(std::max(got, 0)));
      if (got <= 0) {
        input_ended_ = true;
        read_failed_ = got < 0;
        return false;
      }
      count -= static_cast<std::size_t>(got);
      continue;
    }
    if (begin_ == end_ && !fill(read, context)) return false;
    const std::size_t taken = std::min(count, end_ - begin_);
    into.insert(into.end(), input_.data() + begin_, input_.data() + begin_ + taken);
    begin_ += taken;
    count -= taken;
  }
  return true;
}

int zstd_frame_reader::read_header(read_fn read, transfer_context& context, zstd_frame& frame,
                                   bool& ended) {
  ended = false;
  // The caller reuses one frame object, so what the last frame left in it is cleared.
  frame.beyond_size = false;
  frame.bytes.clear();
  // Reads may come short, hence the loop. Fewer bytes than the largest header are fine near the
  // end of the data; whether they suffice is for ZSTD_getFrameHeader to say.
  while (end_ - begin_ < ZSTD_FRAMEHEADERSIZE_MAX && fill(read, context)) {
  }
  if (read_failed_) return ERR_CORRUPT;
  if (begin_ == end_) {
    ended = true;
    return OK;
  }
  // With 65,536 bytes read and 64,000 of them still buffered, the frame starts at 1,536. This is
  // taken before the mark is passed over, so the mark counts as part of the frame's data.
  frame.consumed_before = context.consumed - static_cast<std::uint32_t>(end_ - begin_);
  frame.x86_filtered = end_ - begin_ >= sizeof ZSTD_X86_MARK &&
                       std::memcmp(input_.data() + begin_, ZSTD_X86_MARK, sizeof ZSTD_X86_MARK) == 0;
  if (frame.x86_filtered) {
    begin_ += sizeof ZSTD_X86_MARK;
    // The mark used up 8 of the bytes gathered above, which may leave too few for the header.
    while (end_ - begin_ < ZSTD_FRAMEHEADERSIZE_MAX && fill(read, context)) {
    }
    if (read_failed_ || begin_ == end_) return ERR_CORRUPT;  // a mark that stands before no frame
  }
  ZSTD_frameHeader header;
  // Gives 0 for a complete header, an error code for bytes that start no frame, and otherwise the
  // number of bytes it would need.
  const std::size_t needed = ZSTD_getFrameHeader(&header, input_.data() + begin_, end_ - begin_);
  if (ZSTD_isError(needed)) return ERR_UNKNOWN;
  if (needed != 0) return ERR_CORRUPT;  // the data end inside the header
  // Any skippable frame ends here, a second mark included.
  if (header.frameType != ZSTD_frame) return ERR_UNKNOWN;
  if (header.windowSize > ZSTD_WINDOW_LIMIT) return ERR_NOT_SUPPORTED;
  // Tested before the sizes are compared, because the unknown size is the largest 64-bit value and
  // would be taken for a real one.
  if (header.frameContentSize == ZSTD_CONTENTSIZE_UNKNOWN) return ERR_CORRUPT;
  // Refused as a write past the limit is, before a byte of it is decoded.
  if (header.frameContentSize > context.output_limit - produced_before_ - announced_) {
    // With a limit of 1,000, nothing produced before and 700 announced, a frame of 400 is refused,
    // as 300 are left.
    frame.beyond_size = true;
    return ERR_DISK_FULL;
  }
  // Comes second, so a frame above both limits gives ERR_DISK_FULL.
  if (header.frameContentSize > ZSTD_FRAME_LIMIT) return ERR_NOT_SUPPORTED;
  frame.dictionary = nullptr;
  if (header.dictID != 0) {
    frame.dictionary =
        context.dictionaries != nullptr ? context.dictionaries->find(header.dictID) : nullptr;
    if (frame.dictionary == nullptr) return ERR_CORRUPT;
  }
  frame.content_size = header.frameContentSize;
  bytes_limit_ = zstd_frame_bytes_limit(frame.content_size);
  try {
    // Both buffers get their full size here, so appending the frame's bytes later needs no further
    // allocation.
    frame.bytes.reserve(bytes_limit_);
    frame.output.resize(frame.content_size);
  } catch (const std::bad_alloc&) {
    return ERR_NO_MEMORY;  // nothing taken: the header can be read again
  }
  has_checksum_ = header.checksumFlag != 0;
  // The result can be ignored: the parsed header lies whole in the buffer.
  take(read, context, header.headerSize, frame.bytes);
  return OK;
}

// The blocks as ZSTD_findFrameCompressedSize walks them: each a 3-byte
// little-endian header (bit 0 the last block, bits 1-2 its type, the rest
// its size) and its payload, 1 byte for a block of one repeated byte.
int zstd_frame_reader::read_rest(read_fn read, transfer_context& context, zstd_frame& frame) {
  for (bool last = false; !last;) {
    // Each size is checked before its bytes are taken, which keeps the frame within the reserved
    // capacity.
    if (frame.bytes.size() + BLOCK_HEADER_SIZE > bytes_limit_) return ERR_UNKNOWN;
    if (!take(read, context, BLOCK_HEADER_SIZE, frame.bytes)) return ERR_CORRUPT;
    const std::uint8_t* header = frame.bytes.data() + frame.bytes.size() - BLOCK_HEADER_SIZE;
    // Bytes 4D 00 00 make 77: bit 0 marks the last block, (77 >> 1) & 3 = 2 is its type, and 77 >>
    // 3 = 9 its size.
    const std::uint32_t word = header[0] | std::uint32_t{header[1]} << 8 | std::uint32_t{header[2]} << 16;
    last = (word & 1) != 0;
    const std::uint32_t type = (word >> 1) & 3;
    if (type == RESERVED_BLOCK) return ERR_UNKNOWN;
    // For a repeated byte the size field tells how often it repeats, not what the block takes in
    // the data.
    const std::size_t payload = type == RLE_BLOCK ? 1 : word >> 3;
    if (frame.bytes.size() + payload > bytes_limit_) return ERR_UNKNOWN;
    if (!take(read, context, payload, frame.bytes)) return ERR_CORRUPT;
  }
  if (has_checksum_) {
    if (frame.bytes.size() + CHECKSUM_SIZE > bytes_limit_) return ERR_UNKNOWN;
    if (!take(read, context, CHECKSUM_SIZE, frame.bytes)) return ERR_CORRUPT;
  }
  frame.consumed_after = context.consumed - static_cast<std::uint32_t>(end_ - begin_);
  // Added only once the frame is read whole; the next header is checked against what this leaves.
  announced_ += frame.content_size;
  return OK;
}

void* zstd_make_context() {
  if (fault_injection::fails(fault_injection::fault_kind::allocation, "ZSTD_createDCtx")) return nullptr;
  return ZSTD_createDCtx();
}

std::uint64_t zstd_context_size() { return ZSTD_estimateDCtxSize(); }

void zstd_free_context(void* decoder) { ZSTD_freeDCtx(static_cast<ZSTD_DCtx*>(decoder)); }

int zstd_decode_frame(void* decoder, zstd_frame& frame) {
  auto* context = static_cast<ZSTD_DCtx*>(decoder);
  const std::size_t decoded =
      frame.dictionary != nullptr
          ? ZSTD_decompress_usingDDict(context, frame.output.data(), frame.content_size,
                                       frame.bytes.data(), frame.bytes.size(),
                                       static_cast<const ZSTD_DDict*>(frame.dictionary->prepared()))
          : ZSTD_decompressDCtx(context, frame.output.data(), frame.content_size, frame.bytes.data(),
                                frame.bytes.size());
  if (ZSTD_isError(decoded)) return decoding_error(decoded);
  if (decoded != frame.content_size) return ERR_UNKNOWN;
  // Done on the whole output before any piece is written, since the filter counts positions from
  // the frame's start and an instruction may straddle two pieces.
  if (frame.x86_filtered) x86_filter_decode(frame.output.data(), static_cast<std::size_t>(frame.content_size));
  return OK;
}

int zstd_decode_whole_frame(const std::uint8_t* data, std::size_t size, std::uint8_t* out,
                            std::size_t out_size) {
  ZSTD_frameHeader header;
  // Errors need no test of their own: a failing ZSTD_findFrameCompressedSize returns a value near
  // the top of size_t, which differs from `size`, as does the result when bytes follow the frame.
  if (ZSTD_getFrameHeader(&header, data, size) != 0 || header.frameType != ZSTD_frame ||
      header.dictID != 0 || header.frameContentSize != out_size ||
      ZSTD_findFrameCompressedSize(data, size) != size) {
    return ERR_UNKNOWN;
  }
  if (header.windowSize > ZSTD_WINDOW_LIMIT) return ERR_NOT_SUPPORTED;
  void* context = zstd_make_context();
  if (context == nullptr) return ERR_NO_MEMORY;
  const std::size_t decoded =
      ZSTD_decompressDCtx(static_cast<ZSTD_DCtx*>(context), out, out_size, data, size);
  zstd_free_context(context);
  if (ZSTD_isError(decoded)) return decoding_error(decoded);
  return decoded == out_size ? OK : ERR_UNKNOWN;
}

// In pieces of a block at most, each reporting its share of the frame's
// data as consumed, so that progress moves within a frame.
int zstd_write_frame(write_fn write, transfer_context& context, const zstd_frame& frame) {
  // Each write sees a count set for its piece. The real one is put back at the end, because the
  // reader derives the next frame's start from it.
  const std::uint32_t consumed = context.consumed;
  // Rounded up: 300,000 bytes make pieces of 131,072, 131,072 and 37,856. If the frame took 90,000
  // bytes of data, they report 30,000, 60,000 and 90,000 past its start. An empty frame makes no
  // write and gives OK.
  const std::uint64_t pieces = (frame.content_size + WRITE_PIECE - 1) / WRITE_PIECE;
  const std::uint64_t frame_data = frame.consumed_after - frame.consumed_before;
  int accepted = 1;
  for (std::uint64_t piece = 0; piece < pieces && accepted != 0; ++piece) {
    const std::uint64_t offset = piece * WRITE_PIECE;
    const auto length = static_cast<int>(std::min<std::uint64_t>(WRITE_PIECE, frame.content_size - offset));
    context.consumed = frame.consumed_before + static_cast<std::uint32_t>(frame_data * (piece + 1) / pieces);
    accepted = write(frame.output.data() + offset, length, context);
  }
  context.consumed = consumed;
  return accepted != 0 ? OK : ERR_DISK_FULL;
}

namespace {

// Each step runs only while `result` is OK, so the first failure is the one returned; frames
// written before it stay written.
int run_frames(ZSTD_DCtx* decoder, zstd_frame_reader& reader, zstd_frame& frame, read_fn read,
               write_fn write, transfer_context& context) {
  for (;;) {
    bool ended = false;
    int result = reader.read_header(read, context, frame, ended);
    if (result == OK && ended) return OK;
    if (result == OK) result = reader.read_rest(read, context, frame);
    if (result == OK) result = zstd_decode_frame(decoder, frame);
    if (result == OK) result = zstd_write_frame(write, context, frame);
    if (result != OK) {
      // Tells a frame that is too large from a refused write, as both give ERR_DISK_FULL.
      if (frame.beyond_size) context.wrong_size = true;
      return result;
    }
  }
}

}  // namespace

int zstd_create(void** state_out) {
  zstd_state* state = new (std::nothrow) zstd_state;
  if (state == nullptr) return ERR_NO_MEMORY;
  state->decoder = static_cast<ZSTD_DCtx*>(zstd_make_context());
  if (state->decoder == nullptr) {
    // Works with the null decoder too, since ZSTD_freeDCtx accepts null. `state_out` is set only
    // on success.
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
  // Drops whatever an earlier run left buffered; memory is the only thing start can fail for.
  if (own.reader.start(context) != OK) return ERR_NO_MEMORY;
  return run_frames(own.decoder, own.reader, own.frame, read, write, context);
}

std::uint64_t zstd_most_decoded_size(std::uint32_t compressed_size) {
  // The densest frame: a header of 6 bytes, then blocks of 4 bytes each
  // repeating one byte for a whole block (128 KiB).
  constexpr std::uint64_t smallest_frame = 6;
  constexpr std::uint64_t densest_block = 4;
  if (compressed_size < smallest_frame + 3) return 0;
  // 100 bytes give (25 + 1) * 131,072 = 3,407,872; the added block covers the division's
  // remainder.
  return (compressed_size / densest_block + 1) * std::uint64_t{ZSTD_BLOCKSIZE_MAX};
}

std::uint64_t zstd_state_size(std::uint64_t frame_size) {
  // Larger frames are refused from their header, so they never get buffers.
  const std::uint64_t frame = std::min(frame_size, ZSTD_FRAME_LIMIT);
  return sizeof(zstd_state) + ZSTD_estimateDCtxSize() + INPUT_CHUNK + zstd_frame_bytes_limit(frame) +
         frame;
}

// Counts capacities, not sizes, because cleared vectors keep their memory. `state` must not be
// null.
std::uint64_t zstd_state_memory(const void* state) {
  const auto& own = *static_cast<const zstd_state*>(state);
  return sizeof own + ZSTD_sizeof_DCtx(own.decoder) + own.reader.buffer_size() +
         own.frame.bytes.capacity() + own.frame.output.capacity();
}

}  // namespace vorn
