#pragma once
// The checks and encodings an entry gets before any of its data are read:
// its texts in the archive's code set, its extension records, the sizes of
// its header and data, and the catalogue record a reader will make of it.
// Everything the writer refuses is refused here, so that a whole archive can
// be checked before its first byte is written.

#include <cstdint>
#include <vector>

#include "archive/archive.hpp"
#include "archive/writing/header_encoding.hpp"
#include "archive/writing/writer_entry.hpp"
#include "concurrency/worker_pool.hpp"

namespace vorn {

inline constexpr std::uint64_t MAX_DATA_SIZE = 0xFFFFFFFFu;

struct planned_entry {
  const writer_entry* entry = nullptr;
  entry_header_fields header;  // all but method, sizes and CRC
  entry_record record;         // the same, and header_pos, still to come
  std::uint64_t data_size = 0;  // as known before reading: the source file's size
  bool left_out = false;        // by the writer: its source was no longer one to read
};

// writer_error for anything the writer refuses.
planned_entry plan_entry(const writer_entry& entry, const writer_options& options);
// The plans of all entries, in order, made on the pool's workers (each looks
// at its source file); the writer_error of the first entry refused, as
// planning them one by one would throw.
std::vector<planned_entry> plan_entries(const std::vector<writer_entry>& entries,
                                        const writer_options& options, worker_pool& pool);
archive_header_fields plan_archive_header(const writer_options& options);

}  // namespace vorn
