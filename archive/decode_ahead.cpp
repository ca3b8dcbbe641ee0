#include "archive/decode_ahead.hpp"

#include <algorithm>
#include <mutex>

#include "archive/archive.hpp"
#include "archive/result_code.hpp"
#include "codec/crc32.hpp"
#include "codec/transfer.hpp"
#include "codec/vor_decoder.hpp"

namespace vorn {
namespace {

// Memory that entries decoded ahead may hold (their data and what it decodes
// to), and the largest entry worth decoding ahead; larger ones wait for their
// turn. The window reaches far, so that the workers go on while one of them
// is busy with a large entry at the window's front.
constexpr std::uint64_t AHEAD_BUDGET = 64u << 20;
constexpr std::uint64_t AHEAD_ENTRY_LIMIT = 8u << 20;
constexpr std::size_t AHEAD_ENTRIES = 2048;

std::uint64_t ahead_cost(const entry_record& entry) {
  return std::uint64_t{entry.compressed_size} + entry.original_size;
}

bool worth_decoding_ahead(const entry_record& entry) {
  return !entry.is_dir && entry.method == METHOD_VOR && ahead_cost(entry) <= AHEAD_ENTRY_LIMIT;
}

}  // namespace

struct decode_ahead::decoded_entry {
  struct recorded_write {
    std::size_t offset;
    int length;
    std::uint32_t consumed;
  };

  std::size_t index = 0;
  entry_record entry;
  job_done done;
  bool usable = false;  // false: decode at the entry's turn instead
  std::vector<std::uint8_t> input;  // the entry's data as the file holds it
  std::uint32_t input_position = 0;
  std::vector<std::uint8_t> output;
  std::vector<recorded_write> writes;
  int result = OK;
  std::uint32_t final_consumed = 0;
  std::uint32_t crc = 0xFFFFFFFFu;  // register over all of `output`
};

decode_ahead::decode_ahead(archive_handle& handle, unsigned workers)
    : handle_(handle), worker_files_(workers), decoder_(workers) {}

decode_ahead::~decode_ahead() {
  for (auto& decoded : ahead_) decoded->done.wait();
}

void decode_ahead::decode(decoded_entry& decoded, vor_state& state, unsigned worker) {
  auto& file = worker_files_[worker];
  if (!file) {
    file = std::make_unique<file_handle>();
    file->open(handle_.path, OPEN_BINARY | OPEN_READ_ONLY, SHARE_DENY_WRITE, PERMISSION_READ_WRITE);
  }
  const entry_record& entry = decoded.entry;
  if (!file->is_open() || file->seek(entry.header_pos + entry.header_size, 0) < 0) return;
  decoded.input = take_buffer();
  decoded.input.resize(entry.compressed_size);
  decoded.output = take_buffer();
  decoded.output.reserve(entry.original_size);
  std::size_t filled = 0;
  while (filled < decoded.input.size()) {
    const int count = file->read(decoded.input.data() + filled,
                                 static_cast<int>(std::min<std::size_t>(decoded.input.size() - filled, 1u << 30)));
    if (count < 0) return;
    if (count == 0) break;
    filled += static_cast<std::size_t>(count);
  }
  decoded.input.resize(filled);

  // The reads and writes of the archive's own adapters, on memory: a read
  // gives what the file would give, a write is recorded with its count.
  const read_fn read = [](void* buffer, std::uint32_t wanted, transfer_context& context) {
    auto& d = *static_cast<decoded_entry*>(context.user_data);
    wanted = std::min(wanted, context.compressed_size - context.consumed);
    const auto available = static_cast<std::uint32_t>(d.input.size()) - d.input_position;
    const std::uint32_t count = std::min(wanted, available);
    std::copy_n(d.input.data() + d.input_position, count, static_cast<std::uint8_t*>(buffer));
    d.input_position += count;
    context.consumed += count;
    return static_cast<int>(count);
  };
  const write_fn write = [](const void* data, int length, transfer_context& context) {
    auto& d = *static_cast<decoded_entry*>(context.user_data);
    // More output than announced: leave it to the entry's turn, within bounds.
    if (d.output.size() + static_cast<std::size_t>(length) >
        std::size_t{d.entry.original_size} + VOR_BLOCK_SIZE) {
      d.usable = false;
      return 0;
    }
    d.writes.push_back({d.output.size(), length, context.consumed});
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    d.output.insert(d.output.end(), bytes, bytes + length);
    return 1;
  };

  transfer_context context;
  context.compressed_size = entry.compressed_size;
  context.user_data = &decoded;
  decoded.usable = true;
  decoded.result = vor_run(&state, read, write, context);
  decoded.final_consumed = context.consumed;
  crc32_update(decoded.crc, decoded.output.data(), static_cast<std::uint32_t>(decoded.output.size()));
  give_back(std::move(decoded.input));
}

std::vector<std::uint8_t> decode_ahead::take_buffer() {
  std::lock_guard<system_mutex> lock(spare_guard_);
  if (spare_buffers_.empty()) return {};
  std::vector<std::uint8_t> buffer = std::move(spare_buffers_.back());
  spare_buffers_.pop_back();
  spare_bytes_ -= buffer.capacity();
  buffer.clear();
  return buffer;
}

void decode_ahead::give_back(std::vector<std::uint8_t>&& buffer) {
  std::lock_guard<system_mutex> lock(spare_guard_);
  // No more than the decoding ahead can use at once.
  if (spare_bytes_ + buffer.capacity() <= AHEAD_BUDGET) {
    spare_bytes_ += buffer.capacity();
    spare_buffers_.push_back(std::move(buffer));
  }
}

void decode_ahead::schedule_from(std::size_t first) {
  const auto& entries = handle_.entries;
  next_to_schedule_ = std::max(next_to_schedule_, first);
  while (next_to_schedule_ < entries.size() && ahead_.size() < AHEAD_ENTRIES) {
    const entry_record& entry = entries[next_to_schedule_];
    if (worth_decoding_ahead(entry)) {
      if (bytes_ahead_ + ahead_cost(entry) > AHEAD_BUDGET) break;
      auto decoded = std::make_unique<decoded_entry>();
      decoded->index = next_to_schedule_;
      decoded->entry = entry;
      decoded_entry* target = decoded.get();
      decoder_.submit(decoded->done, [this, target](vor_state& state, unsigned worker) {
        // Running out of memory here only means the entry waits for its turn.
        try {
          decode(*target, state, worker);
        } catch (...) {
          target->usable = false;
        }
      });
      bytes_ahead_ += ahead_cost(entry);
      ahead_.push_back(std::move(decoded));
    }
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
  const bool half_drained = bytes_ahead_ <= AHEAD_BUDGET / 2 && ahead_.size() <= AHEAD_ENTRIES / 2;
  if (few_entries || half_drained || decoder_.workers_all_busy()) schedule_from(first);
}

int decode_ahead::run(const entry_record& entry, write_fn write, transfer_context& context) {
  const auto& entries = handle_.entries;
  const bool in_catalogue = &entry >= entries.data() && &entry < entries.data() + entries.size();
  if (!in_catalogue) {
    seek_to_data(handle_, entry);
    return decoder_.run(transfer_read, write, context);
  }
  const auto index = static_cast<std::size_t>(&entry - entries.data());
  // Nothing decoded ahead this far (the first entry of a walk, or one past
  // what the window reached): an entry whose data fit one block, which one
  // worker decodes either way, joins the window itself, so that the workers
  // take it and the entries after it at once. A longer one is decoded below,
  // its blocks side by side, before the window fills the queue.
  if (next_to_schedule_ <= index && entry.compressed_size <= VOR_HEADER_SIZE + VOR_BLOCK_SIZE) {
    schedule_from(index);
  }

  // Entries passed over (skipped, refused) are dropped.
  std::unique_ptr<decoded_entry> decoded;
  while (!ahead_.empty() && ahead_.front()->index <= index) {
    std::unique_ptr<decoded_entry> front = std::move(ahead_.front());
    ahead_.pop_front();
    front->done.wait();
    bytes_ahead_ -= ahead_cost(front->entry);
    if (front->index == index) {
      decoded = std::move(front);
    } else {
      give_back(std::move(front->output));
    }
  }
  if (!decoded || !decoded->usable) {
    // Decoded now, its blocks side by side.
    seek_to_data(handle_, entry);
    const int result = decoder_.run(transfer_read, write, context);
    top_up_from(index + 1);
    return result;
  }
  top_up_from(index + 1);  // the workers go on while this entry is written

  // The CRC-32 was folded on the worker, over the same bytes in the same order.
  context.crc = decoded->crc;
  context.crc_precomputed = true;
  bool accepted = true;
  for (const auto& recorded : decoded->writes) {
    context.consumed = recorded.consumed;
    accepted = write(decoded->output.data() + recorded.offset, recorded.length, context) != 0;
    if (!accepted) break;
  }
  context.crc_precomputed = false;
  if (accepted) context.consumed = decoded->final_consumed;
  give_back(std::move(decoded->output));
  return accepted ? decoded->result : ERR_DISK_FULL;
}

}  // namespace vorn
