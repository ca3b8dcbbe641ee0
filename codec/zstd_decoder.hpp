#pragma once
// Method 7: an entry's data are zstd frames one after another, each telling
// the size it decodes to, and each either alone or naming by its id a
// dictionary that the archive stores once, in an entry of its own before
// the entries that use it (archive/reading/archive_dictionaries).
//
// Nothing untrusted sizes an allocation unchecked: a frame whose window is
// above ZSTD_WINDOW_LIMIT is refused before the decoder allocates for it,
// one that does not say what it decodes to, or says more than the entry
// has left of its declared size, before a byte of it is decoded, and a
// dictionary above ZSTD_DICTIONARY_LIMIT before it is read.

#include <cstdint>
#include <memory>
#include <string>

#include "codec/codec.hpp"

namespace vorn {

// The most a frame may keep of what it decoded, to copy from (8 MiB).
inline constexpr unsigned ZSTD_WINDOW_LOG_LIMIT = 23;
inline constexpr std::uint64_t ZSTD_WINDOW_LIMIT = std::uint64_t{1} << ZSTD_WINDOW_LOG_LIMIT;
// The largest dictionary read.
inline constexpr std::uint32_t ZSTD_DICTIONARY_LIMIT = 4u << 20;
// Dictionary ids our writer gives, above those zstd keeps for its registry.
inline constexpr std::uint32_t ZSTD_FIRST_DICTIONARY_ID = 32768;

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

 private:
  zstd_dictionary(std::string bytes, const void* prepared)
      : bytes_(std::move(bytes)), prepared_(prepared) {}

  std::string bytes_;  // the prepared form refers to them
  const void* prepared_;
};

int zstd_create(void** state_out);
int zstd_destroy(void* state);
// ERR_CORRUPT where the frames are cut short, a read fails, a frame's size
// is missing, or its dictionary cannot be had; ERR_NOT_SUPPORTED for a
// window above the limit; ERR_UNKNOWN where a frame fails to decode;
// ERR_DISK_FULL where a write is refused, and so, with wrong_size set, for
// a frame that says it decodes to more than the output limit has left.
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
