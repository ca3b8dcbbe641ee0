#pragma once
// How an entry's bytes move from the archive to their destination: a method
// is three operations (codec_ops); its run pulls compressed bytes through a
// read function and pushes decoded bytes through a write function, both
// working on one transfer_context.

#include <cstdint>
#include <limits>
#include <utility>

#include "codec/result_code.hpp"

namespace vorn {

inline constexpr std::uint8_t METHOD_STORED = 0;
inline constexpr std::uint8_t METHOD_VOR = 6;
// zstd frames, which may name a dictionary stored once in the archive.
inline constexpr std::uint8_t METHOD_ZSTD = 7;
// No data of its own: a slice of what a group entry before it decodes to.
inline constexpr std::uint8_t METHOD_GROUPED = 8;

class zstd_dictionary;

// The dictionaries an entry's frames may name by their ids: those the
// archive holds before the entry.
class dictionary_lookup {
 public:
  virtual ~dictionary_lookup() = default;
  // The dictionary of `id`, or null where there is none or it is damaged.
  virtual const zstd_dictionary* find(std::uint32_t id) = 0;
};

// Where method 8 finds an entry's bytes: its slice of its group, decoded.
class group_lookup {
 public:
  virtual ~group_lookup() = default;
  // Points `data` at the entry's `size` bytes and returns OK, or returns
  // the result code of a group that cannot be had or does not hold them.
  // The bytes stay valid as long as the lookup.
  virtual int slice(const std::uint8_t*& data, std::uint32_t size) = 0;
};

// Progress in permille (0 to 1000) of the entry's compressed bytes consumed.
using progress_fn = void (*)(unsigned permille, void* user_data);

struct transfer_context {
  // The archive, read at in_start + consumed: positional reads leave the
  // descriptor's own position alone, which other threads may share.
  int in_fd = -1;
  std::int64_t in_start = 0;         // where the entry's data begin
  int out_fd = -1;                   // output file; unused when testing
  std::uint32_t compressed_size = 0;
  std::uint32_t consumed = 0;        // data bytes read so far
  std::uint32_t crc = 0xFFFFFFFFu;   // CRC-32 register over decoded bytes
  progress_fn progress = nullptr;
  void* user_data = nullptr;
  // Set when `crc` already covers every byte that the writes will bring, as
  // when an entry decoded ahead on another thread is written out: the
  // adapters then only move and report the bytes.
  bool crc_precomputed = false;
  // Set by a caller whose write function looks at nothing but the lengths
  // (a test): an entry decoded ahead may then be replayed without its bytes,
  // each write bringing null data, with crc_precomputed set.
  bool lengths_only = false;
  // The system's error number where the write function's write failed; a
  // write cut short without one counts as ENOSPC.
  int write_error = 0;
  // The decoded bytes the write adapters take at most (the entry's declared
  // size), and those they took. A write that would go past the limit is
  // refused whole, nothing of it written, and sets wrong_size; so does a
  // caller that finds the data decoded, or can only decode, to another size.
  std::uint64_t output_limit = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t produced = 0;
  bool wrong_size = false;
  // Where method 7 finds the dictionaries its frames name; none without it.
  dictionary_lookup* dictionaries = nullptr;
  // Where method 8 finds its bytes; none without it.
  group_lookup* group = nullptr;
};

// Bytes placed in buffer, 0 when the entry's data is exhausted, -1 on error.
using read_fn = int (*)(void* buffer, std::uint32_t wanted, transfer_context& context);
// Non-zero when all `length` bytes were accepted.
using write_fn = int (*)(const void* data, int length, transfer_context& context);

struct codec_ops {
  int (*create)(void** state_out);
  int (*destroy)(void* state);
  int (*run)(void* state, read_fn read, write_fn write, transfer_context& context);
};

// Owns one state of a method's: made by its create, ended by its destroy.
class codec_state {
 public:
  codec_state() = default;
  ~codec_state() { reset(); }
  codec_state(const codec_state&) = delete;
  codec_state& operator=(const codec_state&) = delete;

  // Makes a state of `ops`, in place of any held; a result code.
  int create(const codec_ops& ops) {
    reset();
    const int created = ops.create(&state_);
    if (created != OK) state_ = nullptr;
    ops_ = &ops;
    return created;
  }
  // The state for the method's run; null when none is held.
  void* get() const { return state_; }
  void reset() {
    if (state_ != nullptr) ops_->destroy(std::exchange(state_, nullptr));
  }

 private:
  const codec_ops* ops_ = nullptr;
  void* state_ = nullptr;
};

}  // namespace vorn
