#include "archive/reading/decode_ahead.hpp"

#include <algorithm>
#include <bit>
#include <new>

#include "archive/archive.hpp"
#include "archive/reading/archive_dictionaries.hpp"
#include "archive/result_code.hpp"
#include "codec/memory_transfer.hpp"
#include "codec/transfer.hpp"
#include "codec/vor_decoder.hpp"
#include "codec/zstd_decoder.hpp"
#include "codec/zstd_parallel.hpp"
#include "concurrency/worker_pool.hpp"

namespace vorn {
namespace {

// Memory that decoding ahead may hold (the entries' data, what they decode
// to, the records of their writes, the spare buffers, the workers' method-7
// states and the dictionaries kept), and the largest
// entry worth decoding ahead; larger ones wait for their turn. The window
// reaches far, so that the workers go on while one of them is busy with a
// large entry at the window's front.
constexpr std::uint64_t AHEAD_BUDGET = 64u << 20;
constexpr std::uint64_t AHEAD_ENTRY_LIMIT = 8u << 20;
constexpr std::size_t AHEAD_ENTRIES = 2048;
// Room is made for the writes of blocks that decode to this much on average
// (the archiver fills every block but the last); an entry of smaller blocks
// waits for its turn.
constexpr std::uint32_t SMALLEST_AVERAGE_WRITE = 4096;
// What each worker's method-7 state is charged for once: the frames our
// writer makes.
constexpr std::uint64_t KEPT_ZSTD_FRAME = 1u << 20;
// The most threads that decode for an extraction: it writes through a few
// writers (archive/extraction/write_ahead) and the calling thread, and more
// decoders than twice those only wake up to wait for them, which slows the
// writers down.
constexpr unsigned EXTRACTION_DECODERS = 8;

bool worth_decoding_ahead(const entry_record& entry) {
  return !entry.is_dir && (entry.method == METHOD_VOR || entry.method == METHOD_ZSTD) &&
         std::uint64_t{entry.compressed_size} + entry.original_size <= AHEAD_ENTRY_LIMIT;
}

// What a method-7 entry's frames may take of a state beyond its share. No
// frame decodes to more than the entry's size.
std::uint64_t zstd_state_growth(const entry_record& entry) {
  if (entry.method != METHOD_ZSTD || entry.original_size <= KEPT_ZSTD_FRAME) return 0;
  return zstd_state_size(entry.original_size) - zstd_state_size(KEPT_ZSTD_FRAME);
}

// Runs a method-7 entry's data on `state`, made first where it is not; a
// result code.
int run_zstd(codec_state& state, read_fn read, write_fn write, transfer_context& context) {
  if (state.get() == nullptr) {
    const int created = state.create(ZSTD_OPS);
    if (created != OK) return created;
  }
  return zstd_run(state.get(), read, write, context);
}

// What a buffer for `size` bytes holds: the next power of two.
std::size_t buffer_capacity(std::size_t size) { return size == 0 ? 0 : std::bit_ceil(size); }

// The writes recorded for an entry at most.
std::size_t writes_room(std::uint32_t original_size) {
  return original_size / SMALLEST_AVERAGE_WRITE + 2;
}

// The list of spare buffers for a capacity: its log2, rounded down.
std::size_t size_class(std::size_t capacity) {
  return static_cast<std::size_t>(std::countr_zero(std::bit_floor(capacity)));
}

}  // namespace

// Made at the first need, and only once it is asked for: a run on one
// thread never makes it.
decode_ahead* decoding_workers(archive_handle& handle, bool keep_bytes) {
  if (handle.fallback.rung() == fallback::alone) return nullptr;
  if (!handle.ahead) {
    try {
      const unsigned threads =
          keep_bytes ? std::min(decode_threads(), EXTRACTION_DECODERS) : decode_threads();
      handle.ahead = std::make_unique<decode_ahead>(handle, threads, keep_bytes);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
  }
  return handle.ahead->workers() > 0 ? handle.ahead.get() : nullptr;
}

decode_ahead::decoded_entry::decoded_entry(std::size_t entry_index, const entry_record& record,
                                           archive_handle& archive, bool keep_bytes)
    : index(entry_index),
      method(record.method),
      header_pos(record.header_pos),
      data_position(vorn::data_position(record)),
      compressed_size(record.compressed_size),
      original_size(record.original_size),
      handle(archive) {
  transfer.keep_output = keep_bytes;
}

void decode_ahead::decoded_entry::decode(worker_states& states) {
  try {
    input.reserve(buffer_capacity(compressed_size));
    if (transfer.keep_output) transfer.output.reserve(buffer_capacity(original_size));
    transfer.writes.reserve(writes_room(original_size));
  } catch (const std::bad_alloc&) {
    return;
  }
  input.resize(compressed_size);
  std::size_t filled = 0;
  while (filled < input.size()) {
    const std::size_t wanted = std::min<std::size_t>(input.size() - filled, 1u << 30);
    const int count = handle.file.read_at(input.data() + filled, static_cast<int>(wanted),
                                          data_position + static_cast<std::int64_t>(filled));
    if (count < 0) return;
    if (count == 0) break;
    filled += static_cast<std::size_t>(count);
  }
  input.resize(filled);

  transfer.input = input;
  transfer.output_limit = original_size;
  transfer.write_limit = transfer.writes.capacity();
  transfer_context context;
  context.compressed_size = compressed_size;
  context.user_data = &transfer;
  if (method == METHOD_VOR) {
    result = vor_run(states.vor.get(), memory_read, memory_write, context);
    usable = !transfer.refused;
  } else {
    // The lengths and the CRC-32 are the adapters', as they are at the turn.
    context.output_limit = original_size;
    entry_dictionaries dictionaries(handle, header_pos);
    context.dictionaries = &dictionaries;
    result = run_zstd(states.zstd, memory_read, memory_write, context);
    // Memory that ran short here may be had at the entry's turn; a frame
    // larger than the entry is refused there, where the size is judged.
    usable = !transfer.refused && !context.wrong_size && result != ERR_NO_MEMORY &&
             !dictionaries.short_of_memory();
    if (states.zstd.get() != nullptr &&
        zstd_state_memory(states.zstd.get()) > zstd_state_size(KEPT_ZSTD_FRAME)) {
      states.zstd.reset();
    }
  }
  final_consumed = context.consumed;
}

decode_ahead::decode_ahead(archive_handle& handle, unsigned workers, bool keep_bytes)
    : handle_(handle), keep_bytes_(keep_bytes), decoder_(workers) {}

decode_ahead::~decode_ahead() {
  for (auto& decoded : ahead_) decoded->wait();
}

decode_ahead::buffer decode_ahead::take_buffer(std::size_t size) {
  if (size == 0) return {};
  auto& spares = spare_buffers_[size_class(buffer_capacity(size))];
  if (spares.empty()) return {};
  buffer taken = std::move(spares.back());
  spares.pop_back();
  spare_bytes_ -= taken.capacity();
  taken.clear();
  return taken;
}

void decode_ahead::keep_buffer(buffer&& spare) {
  const std::size_t capacity = spare.capacity();
  if (capacity == 0) return;
  try {
    spare_buffers_[size_class(capacity)].push_back(std::move(spare));
    spare_bytes_ += capacity;
  } catch (const std::bad_alloc&) {
    buffer().swap(spare);  // no room to keep it: back to the system
  }
}

bool decode_ahead::make_room(std::uint64_t bytes) {
  // The dictionaries that the entries decoded ahead load take their share first.
  const std::uint64_t budget = AHEAD_BUDGET - (handle_.loaded ? handle_.loaded->reserved() : 0);
  // Spare buffers go only where that makes room: they are what the next
  // entries are decoded into.
  if (window_bytes_ + bytes > budget) return false;
  // The largest go first: they are the rarest to be taken again.
  for (auto spares = spare_buffers_.rbegin(); spares != spare_buffers_.rend();) {
    if (window_bytes_ + spare_bytes_ + bytes <= budget) break;
    if (spares->empty()) {
      ++spares;
      continue;
    }
    spare_bytes_ -= spares->back().capacity();
    spares->pop_back();
  }
  return window_bytes_ + spare_bytes_ + bytes <= budget;
}

bool decode_ahead::schedule(std::size_t index) {
  const entry_record& entry = handle_.entries[index];
  const std::size_t output_size = keep_bytes_ ? entry.original_size : 0;
  const std::uint64_t charge =
      buffer_capacity(entry.compressed_size) + buffer_capacity(output_size) +
      writes_room(entry.original_size) * sizeof(memory_transfer::recorded_write) +
      sizeof(decoded_entry) + zstd_state_growth(entry);
  // A worker makes its method-7 state at the first such entry it takes:
  // there are never more states than method-7 entries scheduled.
  const std::uint64_t states_charge =
      entry.method == METHOD_ZSTD && zstd_states_charged_ < decoder_.workers()
          ? zstd_state_size(KEPT_ZSTD_FRAME)
          : 0;
  // Spare buffers are taken before room is made, so that none is freed that
  // this entry could use.
  buffer input = take_buffer(entry.compressed_size);
  buffer output = take_buffer(output_size);
  if (make_room(charge + states_charge)) {
    try {
      auto decoded = std::make_unique<decoded_entry>(index, entry, handle_, keep_bytes_);
      decoded->input = std::move(input);
      decoded->transfer.output = std::move(output);
      decoded->charge = charge;
      ahead_.push_back(std::move(decoded));
      window_bytes_ += charge + states_charge;
      if (states_charge > 0) ++zstd_states_charged_;
      decoder_.submit(*ahead_.back());
      return true;
    } catch (const std::bad_alloc&) {
      // The entry waits for its turn.
    }
  }
  keep_buffer(std::move(input));
  keep_buffer(std::move(output));
  return false;
}

void decode_ahead::schedule_from(std::size_t first) {
  const auto& entries = handle_.entries;
  next_to_schedule_ = std::max(next_to_schedule_, first);
  while (next_to_schedule_ < entries.size() && ahead_.size() < AHEAD_ENTRIES) {
    if (worth_decoding_ahead(entries[next_to_schedule_]) && !schedule(next_to_schedule_)) break;
    ++next_to_schedule_;
  }
}

// While the workers are busy, the window is kept full. Once they are idle,
// the entries ahead being decoded already, a window of many entries is filled
// again only when it has drained to half: the workers are then woken once for
// a batch of entries instead of once for each. Every wake-up costs the writing
// thread a system call and the sleeping core an interrupt. A window of few
// (large) entries is always kept full, as it holds no more than the workers
// need.
void decode_ahead::top_up_from(std::size_t first) {
  const bool few_entries = ahead_.size() < std::size_t{2} * decoder_.workers();
  const bool half_drained =
      window_bytes_ <= AHEAD_BUDGET / 2 && ahead_.size() <= AHEAD_ENTRIES / 2;
  if (few_entries || half_drained || decoder_.workers_all_busy()) schedule_from(first);
}

void decode_ahead::retire(std::unique_ptr<decoded_entry> decoded) {
  window_bytes_ -= decoded->charge;
  keep_buffer(std::move(decoded->input));
  keep_buffer(std::move(decoded->transfer.output));
}

std::unique_ptr<decode_ahead::decoded_entry> decode_ahead::claim(const entry_record& entry,
                                                                 bool bytes_needed) {
  const auto& entries = handle_.entries;
  const auto index = static_cast<std::size_t>(&entry - entries.data());
  // Nothing decoded ahead this far (the first entry of a walk, or one past
  // what the window reached): a VOR entry whose data fit one block, which
  // one worker decodes either way, joins the window itself, so that the
  // workers take it and the entries after it at once; a method-7 entry of
  // one frame is decoded by this thread at its turn, while the workers
  // start on the entries after it. A longer one is decoded at its turn, its
  // blocks or frames side by side, before the window fills the queue.
  if (next_to_schedule_ <= index) {
    if (entry.method == METHOD_ZSTD && entry.original_size <= KEPT_ZSTD_FRAME) {
      schedule_from(index + 1);
    } else if (entry.method == METHOD_VOR &&
               entry.compressed_size <= VOR_HEADER_SIZE + VOR_BLOCK_SIZE) {
      schedule_from(index);
    }
  }

  // Entries passed over (skipped, refused) are dropped.
  std::unique_ptr<decoded_entry> decoded;
  while (!ahead_.empty() && ahead_.front()->index <= index) {
    std::unique_ptr<decoded_entry> front = std::move(ahead_.front());
    ahead_.pop_front();
    front->wait();
    if (front->index == index && front->usable && (front->transfer.keep_output || !bytes_needed)) {
      decoded = std::move(front);
    } else {
      retire(std::move(front));
    }
  }
  if (decoded) top_up_from(index + 1);  // the workers go on while this entry is written
  return decoded;
}

int decode_ahead::run_zstd_here(const entry_record& entry, write_fn write,
                                transfer_context& context) {
  if (entry.original_size > KEPT_ZSTD_FRAME) return zstd_run_parallel(decoder_, transfer_read, write, context);
  return run_zstd(zstd_here_, transfer_read, write, context);
}

int decode_ahead::run(const entry_record& entry, write_fn write, transfer_context& context) {
  const auto& entries = handle_.entries;
  const bool in_catalogue = &entry >= entries.data() && &entry < entries.data() + entries.size();
  const bool zstd = entry.method == METHOD_ZSTD;
  if (!in_catalogue) {
    return zstd ? run_zstd_here(entry, write, context) : decoder_.run(transfer_read, write, context);
  }
  std::unique_ptr<decoded_entry> decoded = claim(entry, !context.lengths_only);
  if (!decoded) {
    // Decoded now, its blocks or frames side by side.
    const int result =
        zstd ? run_zstd_here(entry, write, context) : decoder_.run(transfer_read, write, context);
    top_up_from(static_cast<std::size_t>(&entry - entries.data()) + 1);
    return result;
  }

  // The CRC-32 was folded on the worker, over the same bytes in the same order.
  const memory_transfer& decoded_transfer = decoded->transfer;
  context.crc = decoded_transfer.crc;
  context.crc_precomputed = true;
  bool accepted = true;
  for (const auto& recorded : decoded_transfer.writes) {
    context.consumed = recorded.consumed;
    const std::uint8_t* bytes =
        decoded_transfer.keep_output ? decoded_transfer.output.data() + recorded.offset : nullptr;
    accepted = write(bytes, static_cast<int>(recorded.length), context) != 0;
    if (!accepted) break;
  }
  context.crc_precomputed = false;
  if (accepted) context.consumed = decoded->final_consumed;
  const int result = accepted ? decoded->result : ERR_DISK_FULL;
  retire(std::move(decoded));
  return result;
}

}  // namespace vorn
