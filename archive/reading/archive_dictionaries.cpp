#include "archive/reading/archive_dictionaries.hpp"

#include <mutex>
#include <new>
#include <string>

#include "archive/reading/entry_in_memory.hpp"
#include "archive/result_code.hpp"

namespace vorn {
namespace {

// The dictionary an entry holds, or null where its data are damaged.
std::unique_ptr<zstd_dictionary> decode_dictionary(archive_handle& handle,
                                                   const entry_record& entry) {
  std::string bytes;
  if (decode_to_memory(handle, entry, METHOD_ZSTD, ZSTD_DICTIONARY_LIMIT, bytes) != OK) {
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
