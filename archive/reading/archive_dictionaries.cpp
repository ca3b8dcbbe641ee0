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

const zstd_dictionary* loaded_dictionaries::get(archive_handle& handle, std::size_t index) {
  const std::lock_guard<system_mutex> hold(mutex_);
  slot& wanted = slots_[index];
  if (!wanted.tried) {
    wanted.tried = true;
    try {
      wanted.dictionary = decode_dictionary(handle, handle.dictionaries[index]);
    } catch (const std::bad_alloc&) {
      wanted.tried = false;  // memory may be had at a later call
      return nullptr;
    }
  }
  return wanted.dictionary.get();
}

const zstd_dictionary* entry_dictionaries::find(std::uint32_t id) {
  const std::vector<entry_record>& dictionaries = handle_.dictionaries;
  for (std::size_t index = dictionaries.size(); index-- > 0;) {
    const entry_record& dictionary = dictionaries[index];
    if (dictionary.header_pos >= entry_.header_pos || dictionary.dictionary_id != id) continue;
    return handle_.loaded ? handle_.loaded->get(handle_, index) : nullptr;
  }
  return nullptr;
}

}  // namespace vorn
