#pragma once
// Decoding entries ahead of their turn, on worker threads.
//
// The commands walk the catalogue in order, one entry at a time. While one
// entry is being written, the VOR entries after it are read through the
// workers' own handles on the archive and decoded into memory, within a
// fixed budget. At an entry's turn its recorded writes are replayed through
// the caller's write function, each with the `consumed` count the codec had
// when it made that write, and then the codec's own result is returned: the
// caller sees the same writes, progress reports and result as from a run of
// the codec at that moment. Nothing reaches the caller's write function
// before the entry's turn. An entry that was not decoded ahead, or that
// decoded to more than its size announced, is decoded then, its blocks side
// by side.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "codec/codec.hpp"
#include "codec/vor_parallel.hpp"
#include "platform/file.hpp"
#include "platform/thread.hpp"

namespace vorn {

struct archive_handle;
struct entry_record;

class decode_ahead {
 public:
  decode_ahead(archive_handle& handle, unsigned workers);
  ~decode_ahead();
  decode_ahead(const decode_ahead&) = delete;
  decode_ahead& operator=(const decode_ahead&) = delete;

  // Runs a VOR entry's data into `write`, as vor_run would at this moment.
  int run(const entry_record& entry, write_fn write, transfer_context& context);

 private:
  struct decoded_entry;

  void schedule_from(std::size_t first);
  void top_up_from(std::size_t first);
  void decode(decoded_entry& decoded, vor_state& state, unsigned worker);
  // Buffers go round instead of back to the system: fresh memory costs a
  // page fault per page on the workers and a shootdown on every core when
  // it is returned.
  std::vector<std::uint8_t> take_buffer();
  void give_back(std::vector<std::uint8_t>&& buffer);

  archive_handle& handle_;
  std::vector<std::unique_ptr<file_handle>> worker_files_;  // opened by each worker itself
  std::deque<std::unique_ptr<decoded_entry>> ahead_;        // in catalogue order
  std::size_t next_to_schedule_ = 0;
  std::uint64_t bytes_ahead_ = 0;
  system_mutex spare_guard_;
  std::vector<std::vector<std::uint8_t>> spare_buffers_;
  std::uint64_t spare_bytes_ = 0;  // capacity held by spare_buffers_
  parallel_decoder decoder_;  // last, so its threads stop before the rest goes
};

}  // namespace vorn
