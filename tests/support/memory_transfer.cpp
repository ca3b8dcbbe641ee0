/*
 * Feeds a codec from memory while logging each read and write and injecting the failures a test
 * asks for. The callbacks find their transfer through the context's user_data and leave the real
 * copying to the base versions.
 */
#include "tests/support/memory_transfer.hpp"

#include <algorithm>

namespace vorn::testing {
namespace {

memory_transfer& watched(const transfer_context& context) {
  // user_data holds a pointer to the base, so the void pointer must return to that type before the
  // downcast.
  return static_cast<memory_transfer&>(*static_cast<vorn::memory_transfer*>(context.user_data));
}

}  // namespace

memory_transfer::memory_transfer(std::span<const std::uint8_t> source) {
  input = source;
  context.compressed_size = static_cast<std::uint32_t>(source.size());
  context.user_data = static_cast<vorn::memory_transfer*>(this);
}

int memory_transfer::run(const codec_ops& ops) {
  void* state = nullptr;
  const int created = ops.create(&state);
  // After a failed create there is no state to run or destroy.
  if (created != 0) return created;
  const int result = ops.run(state, memory_read, memory_write, context);
  ops.destroy(state);
  return result;
}

int memory_read(void* buffer, std::uint32_t wanted, transfer_context& context) {
  memory_transfer& transfer = watched(context);
  transfer.read_requests.push_back(wanted);
  // The current call is already logged, so a limit of 2 lets two reads through and fails the
  // third.
  if (transfer.read_requests.size() > transfer.reads_before_error) return -1;
  return vorn::memory_read(buffer, std::min(wanted, transfer.read_limit), context);
}

int memory_write(const void* data, int length, transfer_context& context) {
  memory_transfer& transfer = watched(context);
  transfer.write_lengths.push_back(length);
  if (transfer.write_lengths.size() > transfer.writes_before_refusal) return 0;
  return vorn::memory_write(data, length, context);
}

}  // namespace vorn::testing
