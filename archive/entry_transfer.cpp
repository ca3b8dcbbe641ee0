// Testing one entry, and the codec path that extraction (archive/extraction)
// shares with it: the two differ only in the write adapter and in what the
// result means.

#include "archive/entry_transfer.hpp"

#include <cstdint>
#include <new>

#include "archive/decode_ahead.hpp"
#include "archive/result_code.hpp"
#include "codec/crc32.hpp"
#include "codec/methods.hpp"
#include "codec/transfer.hpp"
#include "codec/worker_pool.hpp"

namespace vorn {

// Made at the first need, and only once it is asked for: a run on one
// thread never makes it.
decode_ahead* decoding_workers(archive_handle& handle, bool keep_bytes) {
  if (handle.alone) return nullptr;
  if (!handle.ahead) {
    try {
      handle.ahead = std::make_unique<decode_ahead>(handle, decode_threads(), keep_bytes);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
  }
  return handle.ahead->workers() > 0 ? handle.ahead.get() : nullptr;
}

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
  decode_ahead* workers = possible && entry.method == METHOD_VOR && decode_threads() > 1
                              ? decoding_workers(handle, !context.lengths_only)
                              : nullptr;
  void* state = nullptr;
  if (possible && workers == nullptr) {
    const int created = ops->create(&state);
    if (created != OK) return created;
  }
  struct state_owner {
    const codec_ops& ops;
    void* state;
    ~state_owner() {
      if (state != nullptr) ops.destroy(state);
    }
  } owner{*ops, state};

  if (context.progress != nullptr) context.progress(0, context.user_data);
  const int result = !possible          ? ERR_CRC
                     : workers != nullptr ? workers->run(entry, write, context)
                                          : ops->run(state, transfer_read, write, context);
  if (context.progress != nullptr && entry.compressed_size == 0) {
    context.progress(1000, context.user_data);
  }
  // A write refused for the size failed the run; data that ended short of
  // the size are found here.
  if (!possible || (result == OK && context.produced != entry.original_size)) {
    context.wrong_size = true;
  }
  return context.wrong_size ? ERR_CRC : result;
}

bool declared_size_possible(const entry_record& entry) {
  return entry.original_size <= most_decoded_size(entry.method, entry.compressed_size);
}

entry_test test_entry(archive_handle& handle, const entry_record& entry, progress_fn progress,
                      void* user_data) {
  transfer_context context;
  context.progress = progress;
  context.user_data = user_data;
  context.lengths_only = true;
  const int result = transfer_entry(handle, entry, transfer_test, context);
  entry_test tested;
  tested.wrong_size = context.wrong_size;
  if (result == ERR_NO_MEMORY || result == ERR_NOT_SUPPORTED) {
    tested.result = result;
  } else if (result != OK || ~context.crc != entry.crc) {
    tested.result = ERR_CRC;
  }
  return tested;
}

int arc_test(archive_handle* handle, const entry_record& entry, progress_fn progress,
             void* user_data) {
  if (!arc_handle_valid(handle)) return ERR_INVALID_HANDLE;
  return test_entry(*handle, entry, progress, user_data).result;
}

}  // namespace vorn
