#pragma once
// The checks and encodings an entry gets before any of its data are read:
// its texts in the archive's code set, its extension records, the sizes of
// its header and data, and the catalogue record a reader will make of it.
// Everything the writer refuses is refused here, so that a whole archive can
// be checked before its first byte is written.

#include <cstdint>

#include "archive/archive.hpp"
#include "archive/header_encoding.hpp"
#include "archive/writer_entry.hpp"

namespace vorn {

inline constexpr std::uint64_t MAX_DATA_SIZE = 0xFFFFFFFFu;

struct planned_entry {
  const writer_entry* entry = nullptr;
  entry_header_fields header;  // all but method, sizes and CRC
  entry_record record;         // the same, and header_pos, still to come
  std::uint64_t data_size = 0;  // as known before reading: the source file's size
};

// writer_error for anything the writer refuses.
planned_entry plan_entry(const writer_entry& entry, const writer_options& options);
archive_header_fields plan_archive_header(const writer_options& options);

}  // namespace vorn
