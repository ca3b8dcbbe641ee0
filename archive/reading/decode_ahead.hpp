#pragma once
// Decoding entries ahead of their turn, on worker threads.
//
// The commands walk the catalogue in order, one entry at a time. While one
// entry is being written (and, before the first, while the catalogue is
// still being read), the VOR and method-7 entries after it are read through
// the handle's open file, by positional reads that leave its position
// alone, and decoded into memory, within a fixed budget. At an entry's turn its
// recorded writes are replayed through the caller's write function, each
// with the `consumed` count the codec had when it made that write, and then
// the codec's own result is returned: the caller sees the same writes,
// progress reports and result as from a run of the codec at that moment.
// Nothing reaches the caller's write function before the entry's turn. An
// entry that was not decoded ahead, or that decoded to more than its size
// announced, is decoded then, its VOR blocks or method-7 frames side by
// side, while the workers go on with the entries after it. A method-7 entry's frames find the dictionaries before
// it through the handle's `loaded`, which decodes each at its first use.
//
// For a test the decoded bytes are not kept: the workers fold their CRC-32
// and record the writes' lengths, which is all a test looks at. An entry
// decoded so is decoded again at its turn by a caller that needs its bytes.
//
// The budget covers every buffer held here: the entries' data and what they
// decode to, the records of their writes, the spare buffers kept for reuse,
// the workers' method-7 states, and the dictionaries kept
// (archive/reading/archive_dictionaries), whose most is set aside for them
// once the archive holds one. Each state is charged once, for good,
// at what frames of KEPT_ZSTD_FRAME bytes need (the frames our writer
// makes); an entry whose frames may need more is charged the rest, and a
// state that grew past its share lets it go after the entry. The calling thread charges each entry with all it may hold before
// it joins the window, hands it spare buffers and takes them back; the
// worker allocates, within the charge, what those did not cover. Memory that
// cannot be had only leaves entries to be decoded at their turn.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "codec/codec.hpp"
#include "codec/memory_transfer.hpp"
#include "codec/result_code.hpp"
#include "codec/vor_parallel.hpp"
#include "platform/file.hpp"

namespace vorn {

struct archive_handle;
struct entry_record;

class decode_ahead {
 public:
  // With keep_bytes false the bytes decoded ahead are only counted.
  decode_ahead(archive_handle& handle, unsigned workers, bool keep_bytes);
  ~decode_ahead();
  decode_ahead(const decode_ahead&) = delete;
  decode_ahead& operator=(const decode_ahead&) = delete;

  // The workers that started. With none, callers decode on their own.
  unsigned workers() const { return decoder_.workers(); }

  using buffer = std::vector<std::uint8_t>;

  // An entry decoded ahead: the entry's data as the file holds it, and what
  // the codec made of it, its writes recorded.
  struct decoded_entry final : parallel_decoder::decode_job {
    decoded_entry(std::size_t entry_index, const entry_record& record, archive_handle& archive,
                  bool keep_bytes);
    // On a worker. It allocates what the spare buffers it was given do not
    // cover, within the entry's charge; without memory for that, the entry
    // is left to its turn.
    void decode(worker_states& states) override;

    // Copied from the catalogue, which may still grow meanwhile.
    const std::size_t index;
    const std::uint8_t method;
    const std::int64_t header_pos;
    const std::int64_t data_position;
    const std::uint32_t compressed_size;
    const std::uint32_t original_size;
    archive_handle& handle;
    bool usable = false;  // false: decode at the entry's turn instead
    buffer input;         // the entry's data as the file holds it
    // The decoding's output (where kept), CRC-32 and writes; more than room
    // was made for leaves the entry to its turn.
    memory_transfer transfer;
    int result = OK;
    std::uint32_t final_consumed = 0;
    std::uint64_t charge = 0;  // what window_bytes_ counts for this entry
  };

  // While the catalogue is read: the entries read so far join the window as
  // far as it has room, so that the workers start on them.
  void schedule_read_entries() { schedule_from(next_to_schedule_); }

  // Runs a VOR or method-7 entry's data into `write`, as the method's run
  // would at this moment.
  int run(const entry_record& entry, write_fn write, transfer_context& context);

  // Takes an entry of the catalogue out of the window at its turn, when
  // it was decoded ahead and can be used (with its bytes, where the caller
  // needs them); null when it was not (run then decodes it). Its buffers
  // stay charged to the window until it is given back with retire, from
  // this thread.
  std::unique_ptr<decoded_entry> claim(const entry_record& entry, bool bytes_needed);
  // Gives an entry's buffers back once it is done with.
  void retire(std::unique_ptr<decoded_entry> decoded);

 private:

  void schedule_from(std::size_t first);
  // Puts entry `index` in the window; false when the budget or the memory
  // has no room for it.
  bool schedule(std::size_t index);
  // A method-7 entry's data decoded at its turn: frames side by side where
  // there may be several, or on this thread with a state kept for it.
  int run_zstd_here(const entry_record& entry, write_fn write, transfer_context& context);
  void top_up_from(std::size_t first);

  // Buffers go round instead of back to the system: fresh memory costs a
  // page fault per page on the workers and a shootdown on every core when
  // it is returned. Their capacities are powers of two, one list per size,
  // so that a buffer taken again fits within twice what it is taken for.
  buffer take_buffer(std::size_t size);
  void keep_buffer(buffer&& spare);
  // Frees spare buffers until `bytes` more fit in the budget; false if they
  // do not.
  bool make_room(std::uint64_t bytes);

  archive_handle& handle_;
  const bool keep_bytes_;
  std::deque<std::unique_ptr<decoded_entry>> ahead_;  // in catalogue order
  std::size_t next_to_schedule_ = 0;
  std::uint64_t window_bytes_ = 0;  // charged to the entries in ahead_
  std::uint64_t spare_bytes_ = 0;   // held by spare_buffers_
  std::array<std::vector<buffer>, 32> spare_buffers_;  // by log2 of the capacity
  unsigned zstd_states_charged_ = 0;  // the workers' method-7 states, in window_bytes_
  codec_state zstd_here_;  // method 7's state for entries decoded at their turn
  parallel_decoder decoder_;  // last, so its threads stop before the rest goes
};

// The handle's workers that decode entries ahead of their turn, or null
// where none could start (the calling thread then decodes). The first call
// makes them, keeping the bytes decoded ahead or only counting them.
decode_ahead* decoding_workers(archive_handle& handle, bool keep_bytes);

}  // namespace vorn
