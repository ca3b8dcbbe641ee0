#pragma once
// Method 7: an entry's data are zstd frames one after another, each telling
// the size it decodes to, and each either alone or naming by its id a
// dictionary that the archive stores once, in an entry of its own before
// the entries that use it (archive/reading/archive_dictionaries).
//
// A frame is read whole before it is decoded, and decoded whole into one
// buffer, which then goes to the write function in pieces of a block, each
// with its share of the frame's data as the `consumed` count. The writes
// and what they report are thus the frames' alone, whatever the reads give,
// so that frames decoded side by side (codec/zstd_parallel) show what one
// thread shows. Reading a
// frame walks its block headers without decoding them, as zstd's own
// ZSTD_findFrameCompressedSize does.
//
// Nothing untrusted sizes an allocation unchecked: a frame whose window is
// above ZSTD_WINDOW_LIMIT, or which decodes to more than ZSTD_FRAME_LIMIT,
// is refused from its header; so is one that does not say what it decodes
// to, or says more than the entry has left of its declared size; its bytes
// may take no more than zstd_frame_bytes_limit of that size; and a
// dictionary above ZSTD_DICTIONARY_LIMIT is refused before it is read.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "codec/codec.hpp"

namespace vorn {

// The most a frame may keep of what it decoded, to copy from (8 MiB).
inline constexpr unsigned ZSTD_WINDOW_LOG_LIMIT = 23;
inline constexpr std::uint64_t ZSTD_WINDOW_LIMIT = std::uint64_t{1} << ZSTD_WINDOW_LOG_LIMIT;
// The most one frame may decode to (8 MiB); our writer's frames hold 1 MiB.
inline constexpr std::uint64_t ZSTD_FRAME_LIMIT = std::uint64_t{8} << 20;
// The largest dictionary read.
inline constexpr std::uint32_t ZSTD_DICTIONARY_LIMIT = 4u << 20;
// Dictionary ids our writer gives, above those zstd keeps for its registry.
inline constexpr std::uint32_t ZSTD_FIRST_DICTIONARY_ID = 32768;
// Stands before a frame whose content went through the x86 filter
// (codec/x86_filter), which decoding then undoes: an empty skippable frame
// of zstd's format, magic 0x184D2A5E, little-endian as zstd's are.
inline constexpr std::uint8_t ZSTD_X86_MARK[8] = {0x5E, 0x2A, 0x4D, 0x18, 0, 0, 0, 0};

// The most bytes a frame that decodes to `content_size` bytes may take: what
// zstd's encoder needs at worst, with room for the largest header and a
// checksum.
std::uint64_t zstd_frame_bytes_limit(std::uint64_t content_size);

// A dictionary ready to decode with, over bytes of zstd's dictionary format.
class zstd_dictionary {
 public:
  // Null when `bytes` are no dictionary with the id `id`, or memory runs short.
  static std::unique_ptr<zstd_dictionary> load(std::string bytes, std::uint32_t id);
  ~zstd_dictionary();
  zstd_dictionary(const zstd_dictionary&) = delete;
  zstd_dictionary& operator=(const zstd_dictionary&) = delete;

  // The library's prepared form (a ZSTD_DDict).
  const void* prepared() const { return prepared_; }
  // The memory it takes: its bytes and their prepared form.
  std::uint64_t memory() const;

 private:
  zstd_dictionary(std::string bytes, const void* prepared)
      : bytes_(std::move(bytes)), prepared_(prepared) {}

  std::string bytes_;  // the prepared form refers to them
  const void* prepared_;
};

// One frame of an entry's data, read whole, and what it decodes to.
struct zstd_frame {
  std::vector<std::uint8_t> bytes;
  std::uint64_t content_size = 0;
  const zstd_dictionary* dictionary = nullptr;  // where the frame names one
  std::uint32_t consumed_before = 0;  // `consumed` at the frame's start
  std::uint32_t consumed_after = 0;   // and at its end
  std::vector<std::uint8_t> output;  // content_size bytes once decoded
  // Set where the header said more than the entry has left: the run that
  // meets this frame sets the context's wrong_size.
  bool beyond_size = false;
  bool x86_filtered = false;  // ZSTD_X86_MARK stood before it
};

// Reads an entry's frames one at a time through a read function, in chunks
// of its own, so that frames need not match the reads.
class zstd_frame_reader {
 public:
  // Starts on an entry's data, whose output so far `context` counts;
  // ERR_NO_MEMORY where the reader's buffer cannot be had.
  int start(const transfer_context& context);
  // Reads the next frame's header and checks it: OK with `frame`'s size and
  // dictionary set, its bytes so far in `frame.bytes`; `ended` where the
  // data end before another frame; a result code (see zstd_run) otherwise.
  // ERR_NO_MEMORY where `frame`'s buffers cannot be made large enough, which
  // a caller may retry once it has freed memory.
  int read_header(read_fn read, transfer_context& context, zstd_frame& frame, bool& ended);
  // Reads the rest of the frame whose header read_header took.
  int read_rest(read_fn read, transfer_context& context, zstd_frame& frame);
  std::size_t buffer_size() const { return input_.capacity(); }

 private:
  // Appends `count` bytes to `into`; false where the data end first.
  bool take(read_fn read, transfer_context& context, std::size_t count,
            std::vector<std::uint8_t>& into);
  bool fill(read_fn read, transfer_context& context);

  std::vector<std::uint8_t> input_;  // bytes [begin_, end_) not yet taken
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool input_ended_ = false;
  bool read_failed_ = false;
  std::uint64_t produced_before_ = 0;  // the context's output when the reader started
  std::uint64_t announced_ = 0;        // what the frames read so far decode to
  // Of the frame read_header took.
  std::uint64_t bytes_limit_ = 0;
  bool has_checksum_ = false;
};

// A decoder's context for zstd_decode_frame (a ZSTD_DCtx); null where memory
// runs short. zstd_context_size is what one takes.
void* zstd_make_context();
std::uint64_t zstd_context_size();
void zstd_free_context(void* decoder);
// Decodes a frame that reader took into its `output`: OK, ERR_NOT_SUPPORTED
// for a window above the limit, ERR_NO_MEMORY, or ERR_UNKNOWN where the
// frame fails to decode to its size.
int zstd_decode_frame(void* decoder, zstd_frame& frame);
// Brings a decoded frame to the write function, in pieces that report the
// frame's data as consumed in step; ERR_DISK_FULL where a write is refused.
int zstd_write_frame(write_fn write, transfer_context& context, const zstd_frame& frame);

// Decodes `data`, which must be exactly one frame that names no dictionary,
// has a window within the limit and decodes to `out_size` bytes, into `out`,
// whatever ZSTD_FRAME_LIMIT says: a group of small entries (codec/grouped),
// which its reader holds whole. OK, ERR_NOT_SUPPORTED for a window above
// the limit, ERR_NO_MEMORY, or ERR_UNKNOWN where the frame is no such frame
// or fails to decode.
int zstd_decode_whole_frame(const std::uint8_t* data, std::size_t size, std::uint8_t* out,
                            std::size_t out_size);

int zstd_create(void** state_out);
int zstd_destroy(void* state);
// ERR_CORRUPT where the frames are cut short, a read fails, a frame's size
// is missing, or its dictionary cannot be had; ERR_NOT_SUPPORTED for a
// window or a frame above its limit; ERR_UNKNOWN where a frame is damaged
// or fails to decode; ERR_NO_MEMORY; ERR_DISK_FULL where a write is
// refused, and so, with wrong_size set, for a frame that says it decodes to
// more than the output limit has left.
int zstd_run(void* state, read_fn read, write_fn write, transfer_context& context);

inline constexpr codec_ops ZSTD_OPS = {zstd_create, zstd_destroy, zstd_run};

// What `compressed_size` bytes of frames decode to at most.
std::uint64_t zstd_most_decoded_size(std::uint32_t compressed_size);

// The memory a state takes at most while it decodes frames of up to
// `frame_size` bytes each (the decode-ahead budget counts it).
std::uint64_t zstd_state_size(std::uint64_t frame_size);
// The memory a state holds now: it keeps the buffers of the largest frames
// it decoded.
std::uint64_t zstd_state_memory(const void* state);

}  // namespace vorn
