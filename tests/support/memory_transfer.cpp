#include "tests/support/memory_transfer.hpp"

#include <algorithm>
#include <cstring>

namespace vorn::testing {

memory_transfer::memory_transfer(std::span<const std::uint8_t> source) : input(source) {
  context.compressed_size = static_cast<std::uint32_t>(source.size());
  context.user_data = this;
}

int memory_transfer::run(const codec_ops& ops) {
  void* state = nullptr;
  const int created = ops.create(&state);
  if (created != 0) return created;
  const int result = ops.run(state, memory_read, memory_write, context);
  ops.destroy(state);
  return result;
}

int memory_read(void* buffer, std::uint32_t wanted, transfer_context& context) {
  auto& transfer = *static_cast<memory_transfer*>(context.user_data);
  transfer.read_requests.push_back(wanted);
  if (transfer.read_requests.size() > transfer.reads_before_error) return -1;
  const std::size_t count = std::min<std::size_t>(
      {wanted, transfer.read_limit, transfer.input.size() - transfer.input_offset});
  if (count > 0) std::memcpy(buffer, transfer.input.data() + transfer.input_offset, count);
  transfer.input_offset += count;
  context.consumed += static_cast<std::uint32_t>(count);
  return static_cast<int>(count);
}

int memory_write(const void* data, int length, transfer_context& context) {
  auto& transfer = *static_cast<memory_transfer*>(context.user_data);
  transfer.write_lengths.push_back(length);
  if (transfer.write_lengths.size() > transfer.writes_before_refusal) return 0;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  transfer.output.insert(transfer.output.end(), bytes, bytes + length);
  return 1;
}

}  // namespace vorn::testing
