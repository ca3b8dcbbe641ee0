#pragma once
// An entry that the catalogue keeps apart (a dictionary, a group) decoded
// whole into memory, for the entries that need it.

#include <cstdint>
#include <string>

#include "archive/archive.hpp"

namespace vorn {

// Decodes `entry` into `bytes` through its method, its frames naming no
// dictionary. OK once they are exactly its original size and match its
// CRC-32; ERR_CORRUPT, before anything is allocated, where the entry's
// method is not `method`, it declares more than `limit` bytes or more than
// its data can decode to, or its data run past the archive's end;
// otherwise the code of what failed, ERR_CRC for a wrong size or CRC-32.
// Throws std::bad_alloc where memory runs short.
int decode_to_memory(archive_handle& handle, const entry_record& entry, std::uint8_t method,
                     std::uint32_t limit, std::string& bytes);

}  // namespace vorn
