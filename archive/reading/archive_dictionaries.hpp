#pragma once
// The dictionaries of an archive's method-7 entries: each stored once, in
// an entry of its own that the catalogue keeps apart (archive_handle's
// `dictionaries`), and decoded the first time a frame names it, by any
// thread, then kept until the handle closes. The handle's `loaded` is made
// once its catalogue has been read.
//
// An entry's frames find the dictionary of the id they name that stands
// last before the entry. One whose data are damaged (they fail to decode,
// their CRC-32 or their size is wrong, or they are no dictionary of that
// id), or that declares more than ZSTD_DICTIONARY_LIMIT bytes, is none:
// the entries that name it fail, and only they.

#include <cstdint>
#include <memory>
#include <vector>

#include "archive/archive.hpp"
#include "codec/codec.hpp"
#include "codec/zstd_decoder.hpp"
#include "platform/thread.hpp"

namespace vorn {

class loaded_dictionaries {
 public:
  explicit loaded_dictionaries(std::size_t count) : slots_(count) {}

  // The dictionary of handle.dictionaries[index], decoded at the first call.
  const zstd_dictionary* get(archive_handle& handle, std::size_t index);

 private:
  struct slot {
    bool tried = false;
    std::unique_ptr<zstd_dictionary> dictionary;  // null where it is damaged
  };
  system_mutex mutex_;
  std::vector<slot> slots_;
};

// What one entry's frames may name.
class entry_dictionaries final : public dictionary_lookup {
 public:
  entry_dictionaries(archive_handle& handle, const entry_record& entry)
      : handle_(handle), entry_(entry) {}
  const zstd_dictionary* find(std::uint32_t id) override;

 private:
  archive_handle& handle_;
  const entry_record& entry_;
};

}  // namespace vorn
