#pragma once
// Reading a catalogue: the archive is found in its file and the stub in front
// of it checked (archive/reading/locate), then one reader per layout reads the
// headers (archive/reading/current_layout, archive/reading/legacy_layout).

#include <cstddef>

#include "archive/archive.hpp"

namespace vorn {

// Told of the entries as they are read, a batch at a time: those from
// `first` on are new. `stub_ok` says whether the stub's CRC-32 matched.
using entries_read_fn = void (*)(archive_handle& handle, std::size_t first, bool stub_ok,
                                 void* context);

// Finds the archive, checks the stub and reads the whole catalogue of either
// layout into the handle, telling `on_read` (where not null) of each batch.
// Returns false only when the stub's CRC-32 differs.
bool read_catalogue(archive_handle& handle, entries_read_fn on_read = nullptr,
                    void* context = nullptr);

}  // namespace vorn
