/*
 * Runs a codec on memory: the reader hands out a span piece by piece, and the writer keeps or just
 * counts what comes back. Both reach their memory_transfer through user_data and advance the
 * context's counts. A write's record takes the consumed count left by the reads before it.
 */
#include "codec/memory_transfer.hpp"

#include <algorithm>

#include "codec/crc32.hpp"

namespace vorn {

int memory_read(void* buffer, std::uint32_t wanted, transfer_context& context) {
  auto& transfer = *static_cast<memory_transfer*>(context.user_data);
  // 10 wanted, 6 left in the entry and 4 in the span give 4; with either used up, 0.
  const std::size_t count = std::min<std::size_t>({wanted, context.compressed_size - context.consumed,
                                                   transfer.input.size() - transfer.input_position});
  std::copy_n(transfer.input.data() + transfer.input_position, count,
              static_cast<std::uint8_t*>(buffer));
  transfer.input_position += count;
  context.consumed += static_cast<std::uint32_t>(count);
  return static_cast<int>(count);
}

int memory_write(const void* data, int length, transfer_context& context) {
  auto& transfer = *static_cast<memory_transfer*>(context.user_data);
  const auto size = static_cast<std::size_t>(length);
  // Checked before any change, so a refused write leaves records, CRC and sizes agreeing.
  if (transfer.output_size + size > transfer.output_limit ||
      transfer.writes.size() >= transfer.write_limit) {
    transfer.refused = true;
    return 0;
  }
  transfer.writes.push_back({static_cast<std::uint32_t>(transfer.output_size),
                             static_cast<std::uint32_t>(length), context.consumed});
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  crc32_update(transfer.crc, bytes, static_cast<std::uint32_t>(length));
  if (transfer.keep_output) transfer.output.insert(transfer.output.end(), bytes, bytes + size);
  transfer.output_size += size;
  context.produced += size;
  return 1;
}

}  // namespace vorn
