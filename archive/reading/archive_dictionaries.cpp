#include "archive/reading/archive_dictionaries.hpp"

#include <mutex>
#include <new>
#include <string>

#include "codec/crc32.hpp"
#include "codec/methods.hpp"
#include "codec/transfer.hpp"

namespace vorn {
namespace {

// Appends what the codec writes to the string user_data points at.
int append_to_string(const void* data, int length, transfer_context& context) {
  if (context.produced + static_cast<std::uint64_t>(length) > context.output_limit) return 0;
  auto& out = *static_cast<std::string*>(context.user_data);
  out.append(static_cast<const char*>(data), static_cast<std::size_t>(length));
  crc32_update(context.crc, data, static_cast<std::uint32_t>(length));
  context.produced += static_cast<std::uint64_t>(length);
  return 1;
}

// The dictionary an entry holds, or null where its data are damaged.
std::unique_ptr<zstd_dictionary> decode_dictionary(archive_handle& handle,
                                                   const entry_record& entry) {
  if (entry.method != METHOD_ZSTD || entry.original_size > ZSTD_DICTIONARY_LIMIT ||
      entry.original_size > most_decoded_size(entry.method, entry.compressed_size) ||
      data_cut_short(handle, entry)) {
    return nullptr;
  }
  std::string bytes;
  bytes.reserve(entry.original_size);
  transfer_context context;
  context.in_fd = handle.file.descriptor();
  context.in_start = data_position(entry);
  context.compressed_size = entry.compressed_size;
  context.output_limit = entry.original_size;
  context.user_data = &bytes;
  codec_state state;
  if (state.create(ZSTD_OPS) != OK) return nullptr;
  // Its frames name no dictionary: context.dictionaries stays null.
  if (zstd_run(state.get(), transfer_read, append_to_string, context) != OK ||
      bytes.size() != entry.original_size || ~context.crc != entry.crc) {
    return nullptr;
  }
  return zstd_dictionary::load(std::move(bytes), entry.dictionary_id);
}

}  // namespace

void loaded_dictionaries::take_new(const std::vector<entry_record>& dictionaries) {
  const std::lock_guard<system_mutex> hold(mutex_);
  for (std::size_t index = slots_.size(); index < dictionaries.size(); ++index) {
    slots_.push_back({dictionaries[index], false, nullptr});
  }
}

const zstd_dictionary* loaded_dictionaries::find(archive_handle& handle, std::int64_t header_pos,
                                                 std::uint32_t id, bool& short_of_memory) {
  const std::lock_guard<system_mutex> hold(mutex_);
  for (auto wanted = slots_.rbegin(); wanted != slots_.rend(); ++wanted) {
    if (wanted->record.header_pos >= header_pos || wanted->record.dictionary_id != id) continue;
    if (!wanted->tried) {
      wanted->tried = true;
      try {
        wanted->dictionary = decode_dictionary(handle, wanted->record);
      } catch (const std::bad_alloc&) {
        wanted->tried = false;  // memory may be had at a later call
        short_of_memory = true;
        return nullptr;
      }
    }
    return wanted->dictionary.get();
  }
  return nullptr;
}

const zstd_dictionary* entry_dictionaries::find(std::uint32_t id) {
  if (!handle_.loaded) return nullptr;
  return handle_.loaded->find(handle_, header_pos_, id, short_of_memory_);
}

}  // namespace vorn
