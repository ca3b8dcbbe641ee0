#pragma once
// A codec's reads and writes on memory instead of files: the data it
// decodes, and what it writes, each write recorded with the `consumed` count
// the codec had when it made it (what a write adapter reports progress by).
// The CRC-32 is folded as the bytes arrive, while they are still in cache.
// The transfer_context's user_data points at the memory_transfer.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "codec/codec.hpp"

namespace vorn {

struct memory_transfer {
  struct recorded_write {
    std::uint32_t offset;  // into `output`, where it is kept
    std::uint32_t length;
    std::uint32_t consumed;
  };

  std::span<const std::uint8_t> input;
  std::size_t input_position = 0;
  // Without keep_output the writes are only recorded and counted: for a
  // caller that needs no more than their lengths and the CRC.
  bool keep_output = true;
  std::vector<std::uint8_t> output;
  std::size_t output_size = 0;      // bytes written, kept or not
  std::uint32_t crc = 0xFFFFFFFFu;  // CRC-32 register over every byte written
  std::vector<recorded_write> writes;
  // A write that would take the output past output_limit bytes, or `writes`
  // past write_limit records, is refused, and `refused` is set.
  std::size_t output_limit = std::numeric_limits<std::size_t>::max();
  std::size_t write_limit = std::numeric_limits<std::size_t>::max();
  bool refused = false;
};

// Gives what is left of `input`, never past the entry's compressed size.
int memory_read(void* buffer, std::uint32_t wanted, transfer_context& context);
// Records the write, folds its bytes into `crc` and appends them to `output`
// where it is kept.
int memory_write(const void* data, int length, transfer_context& context);

}  // namespace vorn
