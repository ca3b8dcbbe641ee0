#pragma once
// The codec's memory transfer (codec/memory_transfer.hpp) with what tests
// watch and script: every read's request and every write's length, reads
// that hand out less than asked or fail after a count, writes refused after
// a count. The transfer_context's user_data points at its base.

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "codec/codec.hpp"
#include "codec/memory_transfer.hpp"

namespace vorn::testing {

struct memory_transfer : vorn::memory_transfer {
  // The most bytes one read hands out, to imitate a source that gives less
  // than asked for.
  std::uint32_t read_limit = std::numeric_limits<std::uint32_t>::max();
  // After this many reads every further read fails with -1.
  std::size_t reads_before_error = std::numeric_limits<std::size_t>::max();
  std::vector<std::uint32_t> read_requests;  // `wanted` of every read call
  std::vector<int> write_lengths;           // `length` of every write call
  // After this many writes every further write is refused.
  std::size_t writes_before_refusal = std::numeric_limits<std::size_t>::max();
  transfer_context context;

  explicit memory_transfer(std::span<const std::uint8_t> source);
  memory_transfer(const memory_transfer&) = delete;
  memory_transfer& operator=(const memory_transfer&) = delete;

  // Runs the codec's operations (create, run, destroy) over this transfer and
  // gives run's result code.
  int run(const codec_ops& ops);
};

int memory_read(void* buffer, std::uint32_t wanted, transfer_context& context);
int memory_write(const void* data, int length, transfer_context& context);

}  // namespace vorn::testing
