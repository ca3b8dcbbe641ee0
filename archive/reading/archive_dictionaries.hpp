#pragma once
// The dictionaries of an archive's method-7 entries: each stored once, in
// an entry of its own that the catalogue keeps apart (archive_handle's
// `dictionaries`), and decoded the first time a frame names it, by any
// thread, then kept until the handle closes. The handle's `loaded` is made
// as its catalogue begins to be read and takes in each dictionary entry as
// it is read, so that entries decoded ahead on other threads while the
// catalogue grows find the dictionaries before them without touching it.
//
// An entry's frames find the dictionary of the id they name that stands
// last before the entry. One whose data are damaged (they fail to decode,
// their CRC-32 or their size is wrong, or they are no dictionary of that
// id), or that declares more than ZSTD_DICTIONARY_LIMIT bytes, is none:
// the entries that name it fail, and only they.

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "archive/archive.hpp"
#include "codec/codec.hpp"
#include "codec/zstd_decoder.hpp"
#include "platform/thread.hpp"

namespace vorn {

class loaded_dictionaries {
 public:
  // Takes in the dictionary entries of `dictionaries` (the catalogue's)
  // read since the last call; on the thread that reads the catalogue.
  void take_new(const std::vector<entry_record>& dictionaries);

  // The dictionary of `id` that stands last before the entry header at
  // `header_pos`, decoded at its first use; null where there is none, it is
  // damaged, or memory ran short, which sets `short_of_memory`.
  const zstd_dictionary* find(archive_handle& handle, std::int64_t header_pos, std::uint32_t id,
                              bool& short_of_memory);

 private:
  struct slot {
    entry_record record;
    bool tried = false;
    std::unique_ptr<zstd_dictionary> dictionary;  // null where it is damaged
  };
  system_mutex mutex_;
  std::deque<slot> slots_;  // in archive order; they stay in place as it grows
};

// What one entry's frames may name.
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
  archive_handle& handle_;
  const std::int64_t header_pos_;
  bool short_of_memory_ = false;
};

}  // namespace vorn
