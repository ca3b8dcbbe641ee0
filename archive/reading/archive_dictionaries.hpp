#pragma once
// The dictionaries of an archive's method-7 entries: each stored once, in
// an entry of its own that the catalogue keeps apart (archive_handle's
// `dictionaries`), and decoded the first time a frame names it, by any
// thread. The handle's `loaded` is made as its catalogue begins to be read
// and takes in each dictionary entry as it is read, so that entries decoded
// ahead on other threads while the catalogue grows find the dictionaries
// before them without touching it.
//
// Those decoded stay kept while they take no more than DICTIONARIES_KEPT
// at their loaded size (their bytes and the library's prepared form): past
// that the least recently named go, to be decoded again should a frame name
// them later. An entry being decoded holds what its frames named, so that
// none goes while it is used. Decoding ahead leaves DICTIONARIES_KEPT of
// its budget to them once the archive holds a dictionary.
//
// An entry's frames find the dictionary of the id they name that stands
// last before the entry. One whose data are damaged (they fail to decode,
// their CRC-32 or their size is wrong, or they are no dictionary of that
// id), or that declares more than ZSTD_DICTIONARY_LIMIT bytes, is none:
// the entries that name it fail, and only they.

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "archive/archive.hpp"
#include "codec/codec.hpp"
#include "codec/zstd_decoder.hpp"
#include "platform/thread.hpp"

namespace vorn {

// What the dictionaries kept may take; more than one of the largest read.
inline constexpr std::uint64_t DICTIONARIES_KEPT = 8u << 20;

class loaded_dictionaries {
 public:
  explicit loaded_dictionaries(std::uint64_t kept = DICTIONARIES_KEPT) : kept_(kept) {}

  // Takes in the dictionary entries of `dictionaries` (the catalogue's)
  // read since the last call; on the thread that reads the catalogue.
  void take_new(const std::vector<entry_record>& dictionaries);

  // The dictionary of `id` that stands last before the entry header at
  // `header_pos`, decoded where it is not kept; null where there is none,
  // it is damaged, or memory ran short, which sets `short_of_memory`.
  std::shared_ptr<const zstd_dictionary> find(archive_handle& handle, std::int64_t header_pos,
                                              std::uint32_t id, bool& short_of_memory);

  // What the dictionaries kept take now, at their loaded size.
  std::uint64_t kept_memory();
  // What decoding ahead leaves to them: nothing while the archive has shown
  // no dictionary, then the most they are kept to.
  std::uint64_t reserved() const { return any_.load(std::memory_order_relaxed) ? kept_ : 0; }

 private:
  struct slot {
    entry_record record;
    bool damaged = false;
    std::shared_ptr<const zstd_dictionary> dictionary;  // where it is kept
    std::uint64_t last_named = 0;  // when a frame last named it, in finds
  };
  // Lets the least recently named go until those kept fit, but for `keep`.
  void keep_within(const slot& keep);

  const std::uint64_t kept_;
  system_mutex mutex_;
  std::deque<slot> slots_;  // in archive order; they stay in place as it grows
  std::uint64_t kept_memory_ = 0;
  std::uint64_t finds_ = 0;
  std::atomic<bool> any_{false};
};

// What one entry's frames may name; it holds each dictionary they named
// while the entry is decoded.
class entry_dictionaries final : public dictionary_lookup {
 public:
  // For the entry whose header stands at `header_pos`.
  entry_dictionaries(archive_handle& handle, std::int64_t header_pos)
      : handle_(handle), header_pos_(header_pos) {}
  const zstd_dictionary* find(std::uint32_t id) override;
  // Whether a dictionary could not be had for want of memory, rather than
  // for want of a sound one.
  bool short_of_memory() const { return short_of_memory_; }

 private:
  struct named {
    std::uint32_t id;
    std::shared_ptr<const zstd_dictionary> dictionary;
  };
  archive_handle& handle_;
  const std::int64_t header_pos_;
  std::vector<named> named_;
  bool short_of_memory_ = false;
};

}  // namespace vorn
