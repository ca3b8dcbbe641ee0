/*
 * Builds a handle's catalogue in one pass over the headers. One loop serves both layouts through a
 * function pointer, and between its steps the callback may already start work on the entries read
 * so far.
 */
#include "archive/reading/catalogue.hpp"

#include <memory>

#include "archive/reading/archive_dictionaries.hpp"
#include "archive/reading/archive_groups.hpp"
#include "archive/reading/current_layout.hpp"
#include "archive/reading/header_reader.hpp"
#include "archive/reading/legacy_layout.hpp"
#include "archive/reading/locate.hpp"

namespace vorn {
namespace {

// Entries read between two reports: the first few soon, so that whatever
// the caller starts on them starts early, then larger steps that cost little.
constexpr std::size_t FIRST_ENTRIES = 16;
constexpr std::size_t ENTRIES_PER_STEP = 128;

}  // namespace

bool read_catalogue(archive_handle& handle, entries_read_fn on_read, void* context) {
  header_reader reader(handle.file);
  handle.archive_offset =
      locate_archive(reader, handle.legacy, handle.trailer_offset, handle.archive_end);
  // An archive at offset 0 has no stub to check. A mismatch does not stop the reading: it is
  // passed to the callback and returned at the end.
  const bool stub_ok =
      handle.archive_offset == 0 ||
      verify_stub_crc(reader, static_cast<std::uint32_t>(handle.archive_offset));
  if (handle.legacy) {
    begin_legacy_catalogue(handle, reader);
  } else {
    read_current_archive_header(handle, reader);
  }
  const auto read_entries = handle.legacy ? read_legacy_entries : read_current_entries;
  handle.loaded = std::make_unique<loaded_dictionaries>();
  std::size_t step = FIRST_ENTRIES;
  for (bool more = true; more;) {
    const std::size_t before = handle.entries.size();
    more = read_entries(handle, reader, step);
    step = ENTRIES_PER_STEP;
    // Handed over before the callback, which may put this step's entries on workers at once.
    handle.loaded->take_new(handle.dictionaries);
    if (on_read != nullptr) on_read(handle, before, stub_ok, context);
  }
  // Made last, as it is given the final number of groups.
  handle.decoded_groups = std::make_unique<loaded_groups>(handle, handle.groups.size());
  return stub_ok;
}

}  // namespace vorn
