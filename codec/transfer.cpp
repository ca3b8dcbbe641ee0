/*
 * Moves an entry's bytes between a codec and file descriptors, with the running state in the
 * shared context. The consumed count doubles as the read position, and progress is worked out from
 * it. A write passes the limit check, then the CRC, then the descriptor.
 */
#include "codec/transfer.hpp"

#include <cerrno>

#include "codec/crc32.hpp"
#include "platform/file.hpp"

namespace vorn {
namespace {

void report_progress(const transfer_context& context) {
  if (context.progress != nullptr) context.progress(transfer_permille(context), context.user_data);
}

void fold_crc(transfer_context& context, const void* data, int length) {
  if (!context.crc_precomputed) crc32_update(context.crc, data, static_cast<std::uint32_t>(length));
}

// Counts the write's bytes as produced; false, with nothing counted, where
// they would take the output past its limit.
bool within_limit(transfer_context& context, int length) {
  const auto size = static_cast<std::uint64_t>(length);
  // Subtracting avoids a sum that could wrap: with a limit of 100 and 90 produced, 10 more fit and
  // 11 do not.
  if (size > context.output_limit - context.produced) {
    context.wrong_size = true;
    return false;
  }
  context.produced += size;
  return true;
}

}  // namespace

// An entry without data gives 1000, which also avoids dividing by zero; 1 byte of 3 gives 333,
// rounded down.
unsigned transfer_permille(const transfer_context& context) {
  if (context.consumed >= context.compressed_size) return 1000;
  const double fraction =
      static_cast<double>(context.consumed) / static_cast<double>(context.compressed_size);
  return static_cast<unsigned>(fraction * 1000.0);
}

int transfer_read(void* buffer, std::uint32_t wanted, transfer_context& context) {
  const std::uint32_t left = context.compressed_size - context.consumed;
  if (wanted > left) wanted = left;
  if (wanted == 0) return 0;
  const int count = read_descriptor_at(context.in_fd, buffer, wanted, context.in_start + context.consumed);
  // A failed read leaves the position unmoved, and its -1 goes on to the codec.
  if (count != -1) context.consumed += static_cast<std::uint32_t>(count);
  return count;
}

int transfer_write(const void* data, int length, transfer_context& context) {
  if (!within_limit(context, length)) return 0;
  fold_crc(context, data, length);
  // Cleared so that a short write that sets no errno is not blamed on an older error; it is
  // recorded as ENOSPC.
  errno = 0;
  const int written = write_descriptor(context.out_fd, data, static_cast<unsigned>(length));
  if (written != length) context.write_error = errno != 0 ? errno : ENOSPC;
  report_progress(context);
  return written == length ? 1 : 0;
}

int transfer_test(const void* data, int length, transfer_context& context) {
  if (!within_limit(context, length)) return 0;
  fold_crc(context, data, length);
  report_progress(context);
  return 1;
}

}  // namespace vorn
