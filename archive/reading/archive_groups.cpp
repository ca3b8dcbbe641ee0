/*
 * Decodes groups of small entries whole and hands each member its slice of the bytes. A member
 * finds its group by archive position and asks the shared slots for it; the calling thread decodes
 * it or waits for the thread already doing so, while workers decode later groups within a memory
 * budget. A slot goes from waiting to decoding to done, and back to waiting when a later group is
 * asked for or memory runs short. States and the charged total change under one mutex, but
 * decoding runs outside it.
 */
#include "archive/reading/archive_groups.hpp"

#include <algorithm>
#include <mutex>
#include <new>

#include "archive/reading/entry_in_memory.hpp"
#include "archive/result_code.hpp"
#include "codec/crc32.hpp"
#include "codec/grouped.hpp"
#include "codec/zstd_decoder.hpp"

namespace vorn {
namespace {

// A group's bytes, decoded whole into place from its frame read whole, or
// the code of what failed; throws std::bad_alloc.
int decode_group_frame(archive_handle& handle, const entry_record& entry, std::string& bytes) {
  // The sizes come from the archive, so they are held to limits before either buffer is allocated.
  if (entry.original_size > GROUP_SIZE_LIMIT ||
      entry.compressed_size > zstd_frame_bytes_limit(entry.original_size) ||
      data_cut_short(handle, entry)) {
    return ERR_CORRUPT;
  }
  std::vector<std::uint8_t> frame(entry.compressed_size);
  for (std::size_t filled = 0; filled < frame.size();) {
    const int count = handle.file.read_at(frame.data() + filled, static_cast<int>(frame.size() - filled),
                                          data_position(entry) + static_cast<std::int64_t>(filled));
    if (count <= 0) return ERR_CORRUPT;
    filled += static_cast<std::size_t>(count);
  }
  bytes.resize(entry.original_size);
  const int result = zstd_decode_whole_frame(frame.data(), frame.size(),
                                             reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size());
  if (result != OK) return result;
  return crc32_of(bytes.data(), entry.original_size) == entry.crc ? OK : ERR_CRC;
}

// A group's bytes or its failure; throws std::bad_alloc.
std::shared_ptr<const decoded_group> decode_group(archive_handle& handle, const entry_record& entry) {
  auto group = std::make_shared<decoded_group>();
  switch (entry.method) {
    case METHOD_ZSTD: group->result = decode_group_frame(handle, entry, group->bytes); break;
    case METHOD_STORED:
      group->result = decode_to_memory(handle, entry, METHOD_STORED, GROUP_SIZE_LIMIT, group->bytes);
      break;
    default: group->result = ERR_CORRUPT; break;
  }
  // A failure is kept as the group's result, so members sharing it get the same code without
  // another attempt. The swap gives up the string's memory, which clear() may keep.
  if (group->result != OK) std::string().swap(group->bytes);
  return group;
}

}  // namespace

// What a group counts against the budget while it decodes or is kept: its
// bytes, and its frame and the decoder's context while it is decoded.
std::uint64_t loaded_groups::charge(std::size_t index) const {
  // The same sum must come out when it is added and when it is taken off, so it rests on the
  // record and not on what decoding gave.
  const entry_record& group = handle_.groups[index];
  return std::min(group.original_size, GROUP_SIZE_LIMIT) +
         std::min<std::uint64_t>(group.compressed_size, zstd_frame_bytes_limit(GROUP_SIZE_LIMIT)) +
         (group.method == METHOD_ZSTD ? zstd_context_size() : 0);
}

// A group decoding ahead on a worker. One that memory ran short for is left
// to be decoded when it is wanted.
class loaded_groups::ahead_job final : public pool_job {
 public:
  ahead_job(loaded_groups& owner, std::size_t index) : owner_(owner), index_(index) {}

 private:
  void run(unsigned) override {
    std::shared_ptr<const decoded_group> group;
    if (!owner_.stopping_.load(std::memory_order_relaxed)) {
      try {
        group = decode_group(owner_.handle_, owner_.handle_.groups[index_]);
      } catch (const std::bad_alloc&) {
      }
    }
    const std::lock_guard<system_mutex> hold(owner_.mutex_);
    slot& decoded = owner_.slots_[index_];
    decoded.group = std::move(group);
    decoded.state = decoded.group ? stage::done : stage::waiting;
    // Back in waiting, the slot no longer counts; whoever takes it up again charges it anew.
    if (!decoded.group) owner_.held_ -= owner_.charge(index_);
    owner_.decoded_.notify_all();
  }

  loaded_groups& owner_;
  std::size_t index_;
};

loaded_groups::loaded_groups(archive_handle& handle, std::size_t count)
    : handle_(handle), slots_(count) {}

loaded_groups::~loaded_groups() {
  stopping_.store(true, std::memory_order_relaxed);
  pool_.reset();
}

void loaded_groups::start_workers() {
  workers_tried_ = true;
  if (decode_threads() <= 1 || slots_.size() <= 1 || handle_.fallback.rung() == fallback::alone) {
    return;
  }
  const auto most = static_cast<unsigned>(GROUPS_AHEAD_BUDGET / GROUP_SIZE_LIMIT);
  try {
    // One thread fewer than allowed, as the caller decodes too, and no more than the budget has
    // room for in groups of the largest size.
    pool_ = std::make_unique<worker_pool>(std::min(decode_threads() - 1, most));
  } catch (const std::bad_alloc&) {
    return;
  }
  if (pool_->size() == 0) pool_.reset();
}

// Runs with mutex_ held. It submits waiting groups in archive order and stops at the first that
// would pass the budget, without trying smaller ones further on.
void loaded_groups::start_ahead(std::size_t index) {
  if (!workers_tried_) start_workers();
  if (!pool_) return;
  for (std::size_t next = index + 1; next < slots_.size(); ++next) {
    slot& ahead = slots_[next];
    // Slots still decoding are skipped, so the wait below meets only a job that has already left
    // its locked part and cannot need the mutex held here.
    if (ahead.state != stage::waiting) continue;
    if (held_ + charge(next) > GROUPS_AHEAD_BUDGET) return;
    // A job run before (its group let go since) is through before it goes.
    if (ahead.job) ahead.job->wait();
    try {
      ahead.job = std::make_unique<ahead_job>(*this, next);
    } catch (const std::bad_alloc&) {
      return;
    }
    ahead.state = stage::decoding;
    held_ += charge(next);
    pool_->submit(*ahead.job);
  }
}

std::shared_ptr<const decoded_group> loaded_groups::get(std::size_t index) {
  slot& wanted = slots_[index];
  {
    const std::lock_guard<system_mutex> hold(mutex_);
    // Asking for a group lets go of the finished ones before it. Readers still using one hold
    // their own reference, and a later request for it decodes it again.
    for (std::size_t before = 0; before < index; ++before) {
      slot& passed = slots_[before];
      if (passed.state != stage::done) continue;
      held_ -= charge(before);
      passed.group.reset();
      passed.state = stage::waiting;
    }
    if (wanted.state == stage::waiting) {
      wanted.state = stage::decoding;
      held_ += charge(index);
      start_ahead(index);
    } else {
      start_ahead(index);
      decoded_.wait(mutex_, [&] { return wanted.state != stage::decoding; });
      if (wanted.state == stage::done) return wanted.group;
      // Memory ran short on the worker: the group is decoded here.
      wanted.state = stage::decoding;
      held_ += charge(index);
    }
  }
  std::shared_ptr<const decoded_group> group;
  try {
    group = decode_group(handle_, handle_.groups[index]);
  } catch (const std::bad_alloc&) {
    const std::lock_guard<system_mutex> hold(mutex_);
    // Waiting threads wake to a waiting slot, and one of them decodes it in turn instead of
    // waiting for a result that will not come.
    wanted.state = stage::waiting;
    held_ -= charge(index);
    decoded_.notify_all();
    throw;
  }
  // Other threads that want it (writers of its members) wait for it too.
  const std::lock_guard<system_mutex> hold(mutex_);
  wanted.group = group;
  wanted.state = stage::done;
  decoded_.notify_all();
  return group;
}

int entry_group::slice(const std::uint8_t*& data, std::uint32_t size) {
  const std::vector<entry_record>& groups = handle_.groups;
  // The last group entry before this one.
  const auto after = std::upper_bound(
      groups.begin(), groups.end(), entry_.header_pos,
      [](std::int64_t position, const entry_record& group) { return position < group.header_pos; });
  // With groups at 100 and 500, a member at 300 gets index 0 and one at 700 index 1; one before
  // 100 has no group.
  if (after == groups.begin() || !handle_.decoded_groups) return ERR_CORRUPT;
  try {
    group_ = handle_.decoded_groups->get(static_cast<std::size_t>(after - groups.begin()) - 1);
  } catch (const std::bad_alloc&) {
    return ERR_NO_MEMORY;
  }
  if (group_->result != OK) return group_->result;
  // The offset is checked first so that the subtraction cannot wrap: of 1000 bytes, offset 900
  // allows a size of 100 but not 101.
  if (entry_.slice_offset > group_->bytes.size() || size > group_->bytes.size() - entry_.slice_offset) {
    return ERR_CORRUPT;
  }
  // The pointer leads into bytes that group_ keeps alive, even after the slot has let them go.
  data = reinterpret_cast<const std::uint8_t*>(group_->bytes.data()) + entry_.slice_offset;
  return OK;
}

}  // namespace vorn
