/*
 * Finds and decodes the dictionary a frame names, and bounds the memory of those kept. A lookup
 * tries the entry's own list first, then the shared slots, which are searched and filled under one
 * mutex, so that threads naming the same dictionary do not decode it twice at once. The entry
 * keeps a shared pointer, so a dictionary dropped from the slots lives on until the entry lets it
 * go.
 */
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
  // The slots already made stand for the catalogue's first records, so only the rest are added;
  // this needs a list that grows at its end alone.
  for (std::size_t index = slots_.size(); index < dictionaries.size(); ++index) {
    slots_.push_back({dictionaries[index], false, nullptr, 0});
  }
  if (!slots_.empty()) any_.store(true, std::memory_order_relaxed);
}

std::shared_ptr<const zstd_dictionary> loaded_dictionaries::find(archive_handle& handle,
                                                                 std::int64_t header_pos,
                                                                 std::uint32_t id, bool& short_of_memory) {
  const std::lock_guard<system_mutex> hold(mutex_);
  for (auto wanted = slots_.rbegin(); wanted != slots_.rend(); ++wanted) {
    // The walk runs backwards, so the nearest earlier slot wins: with the id at 100 and 900, an
    // entry at 500 gets the one at 100. A damaged match ends the search too; no older one stands
    // in for it.
    if (wanted->record.header_pos >= header_pos || wanted->record.dictionary_id != id) continue;
    wanted->last_named = ++finds_;
    if (wanted->damaged || wanted->dictionary) return wanted->dictionary;
    std::unique_ptr<zstd_dictionary> decoded;
    try {
      decoded = decode_dictionary(handle, wanted->record);
      if (!decoded) {
        wanted->damaged = true;
        return nullptr;
      }
      wanted->dictionary = std::move(decoded);
    } catch (const std::bad_alloc&) {
      short_of_memory = true;  // memory may be had at a later call
      return nullptr;
    }
    kept_memory_ += wanted->dictionary->memory();
    keep_within(*wanted);
    return wanted->dictionary;
  }
  return nullptr;
}

void loaded_dictionaries::keep_within(const slot& keep) {
  while (kept_memory_ > kept_) {
    slot* oldest = nullptr;
    for (slot& each : slots_) {
      if (each.dictionary && &each != &keep && (oldest == nullptr || each.last_named < oldest->last_named)) {
        oldest = &each;
      }
    }
    // Only `keep` is left, so it stays even when it alone exceeds the limit.
    if (oldest == nullptr) return;
    kept_memory_ -= oldest->dictionary->memory();
    oldest->dictionary.reset();
  }
}

std::uint64_t loaded_dictionaries::kept_memory() {
  const std::lock_guard<system_mutex> hold(mutex_);
  return kept_memory_;
}

const zstd_dictionary* entry_dictionaries::find(std::uint32_t id) {
  for (const named& each : named_) {
    if (each.id == id) return each.dictionary.get();
  }
  if (!handle_.loaded) return nullptr;
  std::shared_ptr<const zstd_dictionary> found = handle_.loaded->find(handle_, header_pos_, id, short_of_memory_);
  if (!found) return nullptr;
  try {
    // The list must own a reference before the bare pointer goes out, or another thread's lookup
    // could drop the dictionary while a frame uses it.
    named_.push_back({id, found});
  } catch (const std::bad_alloc&) {
    short_of_memory_ = true;
    return nullptr;
  }
  return named_.back().dictionary.get();
}

}  // namespace vorn
