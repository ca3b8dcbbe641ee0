#include "archive/catalogue.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "archive/current_layout.hpp"
#include "archive/decode_ahead.hpp"
#include "archive/entry_transfer.hpp"
#include "archive/header_reader.hpp"
#include "archive/legacy_layout.hpp"
#include "archive/locate.hpp"
#include "codec/codec.hpp"
#include "codec/worker_pool.hpp"

namespace vorn {
namespace {

// Entries read between two looks for work for the decoding threads: the
// first few get them going early, then larger steps cost little.
constexpr std::size_t FIRST_ENTRIES = 16;
constexpr std::size_t ENTRIES_PER_STEP = 128;

bool any_vor_entry(const std::vector<entry_record>& entries, std::size_t from) {
  return std::any_of(entries.begin() + static_cast<std::ptrdiff_t>(from), entries.end(),
                     [](const entry_record& entry) { return entry.method == METHOD_VOR; });
}

}  // namespace

bool read_catalogue(archive_handle& handle, catalogue_use use) {
  header_reader reader(handle.file);
  handle.archive_offset =
      locate_archive(reader, handle.legacy, handle.trailer_offset, handle.archive_end);
  const bool stub_ok =
      handle.archive_offset == 0 ||
      verify_stub_crc(reader, static_cast<std::uint32_t>(handle.archive_offset));
  if (handle.legacy) {
    begin_legacy_catalogue(handle, reader);
  } else {
    read_current_archive_header(handle, reader);
  }
  const auto read_entries = handle.legacy ? read_legacy_entries : read_current_entries;

  // No command runs on a damaged stub, so nothing is decoded for it.
  const bool decode_early = use != catalogue_use::listing && stub_ok && decode_threads() > 1;
  decode_ahead* workers = nullptr;
  std::size_t step = FIRST_ENTRIES;
  for (bool more = true; more;) {
    const std::size_t before = handle.entries.size();
    more = read_entries(handle, reader, step);
    step = ENTRIES_PER_STEP;
    if (decode_early && workers == nullptr && any_vor_entry(handle.entries, before)) {
      workers = decoding_workers(handle, use == catalogue_use::extracting_in_order);
    }
    if (workers != nullptr) workers->schedule_read_entries();
  }
  return stub_ok;
}

}  // namespace vorn
