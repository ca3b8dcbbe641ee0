#pragma once
// Reading a catalogue: the archive is found in its file and the stub in
// front of it checked (archive/locate), then one reader per layout reads
// the headers (archive/current_layout, archive/legacy_layout).

#include "archive/archive.hpp"

namespace vorn {

// Finds the archive, checks the stub and reads the whole catalogue of either
// layout into the handle. Returns false only when the stub CRC differs.
bool read_catalogue(archive_handle& handle, catalogue_use use);

}  // namespace vorn
