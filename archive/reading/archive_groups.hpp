#pragma once
// The groups of an archive's method-8 entries. A group entry, kept out of
// the catalogue's entries (archive_handle's `groups`), decodes to the bytes
// of the entries after it that name their slices of it; an entry's group is
// the last group entry before it. A group is decoded whole the first time
// one of its entries is wanted and kept while that entry is written, until
// an entry of a later group is wanted. With more than one thread, the
// groups after the one wanted decode on workers meanwhile, as many as
// GROUPS_AHEAD_BUDGET holds, so that entries taken in order find theirs
// decoded. The handle's `decoded_groups` is made once its catalogue has
// been read.
//
// A group whose data are damaged (they fail to decode, their CRC-32 or
// their size is wrong), or that declares more than GROUP_SIZE_LIMIT bytes,
// is none: the entries in it fail, and only they.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "archive/archive.hpp"
#include "codec/codec.hpp"
#include "concurrency/worker_pool.hpp"
#include "platform/thread.hpp"

namespace vorn {

// What the groups decoded ahead of the one wanted hold at most.
inline constexpr std::uint64_t GROUPS_AHEAD_BUDGET = 64u << 20;

// One group as decoded: its bytes, or the code of what failed.
struct decoded_group {
  int result = 0;
  std::string bytes;
};

class loaded_groups {
 public:
  loaded_groups(archive_handle& handle, std::size_t count);
  // Queued groups are left undecoded; those decoding are waited for.
  ~loaded_groups();
  loaded_groups(const loaded_groups&) = delete;
  loaded_groups& operator=(const loaded_groups&) = delete;

  // handle.groups[index], decoded now or ahead; those before it are let go.
  // Throws std::bad_alloc where memory runs short for it.
  std::shared_ptr<const decoded_group> get(std::size_t index);

 private:
  enum class stage { waiting, decoding, done };
  class ahead_job;
  struct slot {
    stage state = stage::waiting;
    std::shared_ptr<const decoded_group> group;
    std::unique_ptr<ahead_job> job;
  };

  std::uint64_t charge(std::size_t index) const;
  // Queues the groups after `index` on the workers, within the budget.
  void start_ahead(std::size_t index);
  void start_workers();

  archive_handle& handle_;
  system_mutex mutex_;
  system_condition decoded_;  // a group decoding is done, or given up
  std::vector<slot> slots_;
  std::uint64_t held_ = 0;  // declared sizes of the groups decoding or kept
  bool workers_tried_ = false;
  std::atomic<bool> stopping_{false};
  std::unique_ptr<worker_pool> pool_;  // last: its workers stop before the rest goes
};

// Where one method-8 entry finds its bytes.
class entry_group final : public group_lookup {
 public:
  entry_group(archive_handle& handle, const entry_record& entry) : handle_(handle), entry_(entry) {}
  int slice(const std::uint8_t*& data, std::uint32_t size) override;

 private:
  archive_handle& handle_;
  const entry_record& entry_;
  std::shared_ptr<const decoded_group> group_;  // keeps the bytes while they are written
};

}  // namespace vorn
