#pragma once
// One group of small entries (archive/writing/zstd_levels), made on a
// worker of the writer's pool ahead of its entries: it reads each member
// whole, keeps those that read as planned one after another, and encodes
// them as one frame, the data of the group entry written before them. A
// member that cannot be read, or whose size changed, is only left out of
// the group: it is read again at its turn, which reports what went wrong.
// One that found no free descriptor (which the pieces read ahead may hold)
// makes the whole job void, for the writer to run again alone.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "archive/writing/writer_entry.hpp"
#include "concurrency/worker_pool.hpp"

namespace vorn {

class group_job final : public pool_job {
 public:
  struct member {
    const writer_entry* entry = nullptr;
    std::uint64_t planned = 0;  // the size its plan saw
    bool held = false;          // read as planned: its bytes are in the group
    std::uint32_t offset = 0;   // where they start in the group
    std::uint32_t crc = 0;
  };

  group_job(std::vector<member> members, int level) : members_(std::move(members)), level_(level) {}

  // Runs the job on the calling thread, with nothing read ahead: a want of
  // descriptors then only leaves a member out, as any failed read does.
  void work_alone() {
    alone_ = true;
    run(0);
  }

  // Once the job has run: the members in order, as given, and whether any
  // is held; throws std::bad_alloc where memory ran short for the group.
  const std::vector<member>& members() const;
  bool holds_any() const { return original_size_ != 0; }
  // The group entry's data: zstd's frame, or the bytes themselves (method
  // 0) where the frame is no smaller; their size once decoded, and CRC-32.
  std::uint8_t method() const { return method_; }
  const std::vector<std::uint8_t>& data() const { return data_; }
  std::uint32_t original_size() const { return original_size_; }
  std::uint32_t crc() const { return crc_; }
  bool lacked_descriptor() const { return lacked_descriptor_; }

 private:
  void run(unsigned worker) override;

  std::vector<member> members_;
  int level_;
  std::uint8_t method_ = 0;
  std::vector<std::uint8_t> data_;
  std::uint32_t original_size_ = 0;
  std::uint32_t crc_ = 0;
  bool short_of_memory_ = false;
  bool lacked_descriptor_ = false;
  bool alone_ = false;
};

}  // namespace vorn
