#pragma once
// Texts as an archive stores them: in the archive's code set, with the path
// separator '\' stored as a NUL byte (a zero unit in UCS-4). The inverse of
// read_coded_string in archive/reading/current_layout.

#include <cstdint>
#include <string>

namespace vorn {

// Stores the UTF-8 text `utf8` in `codeset` into `out`. Each component between
// separators is converted by itself, so that a Shift-JIS trail byte 0x5C is
// never taken for a separator. False, with `out` unspecified, when the text
// would not read back exactly as given: a NUL in it (it would read back as a
// separator), a character the code set cannot hold, or a code set that no
// archive may name.
bool encode_stored_text(std::uint8_t codeset, const std::string& utf8, std::string& out);

}  // namespace vorn
