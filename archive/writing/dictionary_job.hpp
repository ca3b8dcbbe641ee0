#pragma once
// The dictionary of one cluster of entries (archive/writing/zstd_levels),
// made on a worker of the writer's pool ahead of the cluster's pieces: it
// reads the first SAMPLE_SIZE bytes of each file of the cluster, trains a
// dictionary on them and encodes it as the data of a dictionary entry.
// Pieces of the cluster wait for it before they encode. A file that cannot
// be read is only left out of the samples; its entry fails in its turn. One
// that found no free descriptor (which the pieces read ahead may hold) makes
// the whole job void, for the writer to run again alone.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "archive/writing/writer_entry.hpp"
#include "archive/writing/zstd_levels.hpp"
#include "codec/zstd_encoder.hpp"
#include "concurrency/worker_pool.hpp"

namespace vorn {

inline constexpr std::size_t SAMPLE_SIZE = std::size_t{128} << 10;

class dictionary_job final : public pool_job {
 public:
  dictionary_job(std::vector<const writer_entry*> entries, const zstd_settings& settings,
                 std::uint32_t id)
      : entries_(std::move(entries)), settings_(settings), id_(id) {}

  // Runs the job on the calling thread, with nothing read ahead: a want of
  // descriptors then only leaves a sample out, as any failed read does.
  void work_alone() {
    alone_ = true;
    run(0);
  }

  // Once the job has run: the dictionary, or null where the samples taught
  // nothing; throws std::bad_alloc where memory ran short for it.
  const zstd_encoding_dictionary* dictionary() const;
  std::uint32_t id() const { return id_; }
  // Its dictionary entry's data (frames of method 7), size and CRC-32.
  const std::vector<std::uint8_t>& encoded() const { return encoded_; }
  std::uint32_t original_size() const;
  std::uint32_t crc() const { return crc_; }
  bool lacked_descriptor() const { return lacked_descriptor_; }

 private:
  void run(unsigned worker) override;

  std::vector<const writer_entry*> entries_;
  zstd_settings settings_;
  std::uint32_t id_;
  std::unique_ptr<zstd_encoding_dictionary> dictionary_;
  std::vector<std::uint8_t> encoded_;
  std::uint32_t crc_ = 0;
  bool short_of_memory_ = false;
  bool lacked_descriptor_ = false;
  bool alone_ = false;
};

}  // namespace vorn
