/*
 * Decodes one whole entry into a string, checking first what the record declares and last what
 * came out. decode_to_memory fills a transfer context with the entry's place and size; the codec
 * then pulls the data through transfer_read and pushes its output to append_to_string, which keeps
 * the string, the CRC-32 and the count of bytes in step.
 */
#include "archive/reading/entry_in_memory.hpp"

#include "archive/result_code.hpp"
#include "codec/crc32.hpp"
#include "codec/methods.hpp"
#include "codec/transfer.hpp"

namespace vorn {
namespace {

// Appends what the codec writes to the string user_data points at.
int append_to_string(const void* data, int length, transfer_context& context) {
  // Refused before anything is appended, so the string does not outgrow the size reserved for it:
  // with a limit of 100 and 90 produced, a write of 11 bytes returns 0 and changes nothing.
  if (context.produced + static_cast<std::uint64_t>(length) > context.output_limit) return 0;
  auto& out = *static_cast<std::string*>(context.user_data);
  out.append(static_cast<const char*>(data), static_cast<std::size_t>(length));
  crc32_update(context.crc, data, static_cast<std::uint32_t>(length));
  context.produced += static_cast<std::uint64_t>(length);
  return 1;
}

}  // namespace

int decode_to_memory(archive_handle& handle, const entry_record& entry, std::uint8_t method,
                     std::uint32_t limit, std::string& bytes) {
  const codec_ops* ops = find_codec_ops(method);
  if (entry.method != method || ops == nullptr || entry.original_size > limit ||
      entry.original_size > most_decoded_size(entry.method, entry.compressed_size) ||
      data_cut_short(handle, entry)) {
    return ERR_CORRUPT;
  }
  bytes.clear();
  bytes.reserve(entry.original_size);
  transfer_context context;
  context.in_fd = handle.file.descriptor();
  context.in_start = data_position(entry);
  context.compressed_size = entry.compressed_size;
  context.output_limit = entry.original_size;
  context.user_data = &bytes;
  codec_state state;
  const int created = state.create(*ops);
  if (created != OK) return created;
  const int result = ops->run(state.get(), transfer_read, append_to_string, context);
  if (result != OK) return result;
  // A run that ends well may still have stopped short of the declared size.
  return bytes.size() == entry.original_size && ~context.crc == entry.crc ? OK : ERR_CRC;
}

}  // namespace vorn
