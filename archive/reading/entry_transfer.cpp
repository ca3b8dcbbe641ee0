#include "archive/reading/entry_transfer.hpp"

#include <cstdint>
#include <new>

#include "archive/reading/archive_dictionaries.hpp"
#include "archive/reading/archive_groups.hpp"
#include "archive/reading/decode_ahead.hpp"
#include "archive/result_code.hpp"
#include "codec/crc32.hpp"
#include "codec/methods.hpp"
#include "codec/transfer.hpp"
#include "concurrency/worker_pool.hpp"

namespace vorn {

int transfer_entry(archive_handle& handle, const entry_record& entry, write_fn write,
                   transfer_context& context) {
  context.in_fd = handle.file.descriptor();
  context.in_start = data_position(entry);
  context.compressed_size = entry.compressed_size;
  context.consumed = 0;
  crc32_init(context.crc);
  context.output_limit = entry.original_size;
  context.produced = 0;
  context.wrong_size = false;
  const codec_ops* ops = find_codec_ops(entry.method);
  if (ops == nullptr) return ERR_NOT_SUPPORTED;
  // Data that cannot decode to the size declared are not decoded: the run
  // fails at once, as a run that found them damaged would.
  const bool possible = declared_size_possible(entry);

  // The runner: the decoding workers, which keep decoder states of their
  // own, or the method's operations on a state made for this entry.
  const bool decoded_ahead = entry.method == METHOD_VOR || entry.method == METHOD_ZSTD;
  decode_ahead* workers = possible && decoded_ahead && decode_threads() > 1
                              ? decoding_workers(handle, !context.lengths_only)
                              : nullptr;
  entry_dictionaries dictionaries(handle, entry.header_pos);
  context.dictionaries = &dictionaries;
  entry_group group(handle, entry);
  context.group = &group;
  codec_state state;
  if (possible && workers == nullptr) {
    const int created = state.create(*ops);
    if (created != OK) return created;
  }

  if (context.progress != nullptr) context.progress(0, context.user_data);
  const int result = !possible          ? ERR_CRC
                     : workers != nullptr ? workers->run(entry, write, context)
                                          : ops->run(state.get(), transfer_read, write, context);
  if (context.progress != nullptr && entry.compressed_size == 0) {
    context.progress(1000, context.user_data);
  }
  // A write refused for the size failed the run; data that ended short of
  // the size are found here.
  if (!possible || (result == OK && context.produced != entry.original_size)) {
    context.wrong_size = true;
  }
  context.dictionaries = nullptr;
  context.group = nullptr;
  if (context.wrong_size) return ERR_CRC;
  // A dictionary that memory could not be had for is not a damaged one.
  return result != OK && dictionaries.short_of_memory() ? ERR_NO_MEMORY : result;
}

bool declared_size_possible(const entry_record& entry) {
  return entry.original_size <= most_decoded_size(entry.method, entry.compressed_size);
}

}  // namespace vorn
