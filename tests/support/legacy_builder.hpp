#pragma once
// Archives of the legacy layout, byte by byte, for the readers' tests (the
// writer makes only the current layout). A legacy archive is a run of
// entries, each a 33-byte fixed header with the magic "MERVAND", a chain of
// extension records, and the entry's data. Texts are native (Shift-JIS
// structured) bytes ending with a NUL; the builder takes them as bytes and
// converts nothing. Every field can be set to a wrong value, so that one
// entry can carry exactly the fault a test wants.
//
// Beside the archive itself, the two arrangements that only legacy archives
// use behind a stub: a length-prefixed block between stub and archive, with
// the trailer and the length big-endian or both little-endian.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::testing {

struct legacy_record {
  std::uint8_t type = 0;
  std::string payload;
};

// The records as a well-formed archive holds them.
legacy_record legacy_file_name(const std::string& name);  // type 1: the name, NUL
legacy_record legacy_dir_name(const std::string& name);   // type 1: the name, NUL, NUL: a directory
legacy_record legacy_dir(const std::string& dir);         // type 2: '\' stored as 0x01, then NUL
legacy_record legacy_text(const std::string& text);       // type 3: the text, NUL

struct legacy_entry {
  std::uint8_t method_letter = 'N';  // N stored, E VOR; B, C, D name codecs that do not exist
  std::string data;                  // the bytes behind the header
  std::optional<std::uint32_t> compressed_size;  // data.size() when unset
  std::optional<std::uint32_t> original_size;    // data.size() when unset
  std::optional<std::uint32_t> crc;              // CRC-32 of data when unset
  std::int32_t mtime = 0;
  std::vector<legacy_record> records;
  std::optional<std::uint16_t> header_size;  // the true size when unset
  std::uint8_t skipped = 0;                  // the value of every byte readers skip
};

// A well-formed stored entry: a file with its name and data, or a directory.
// Any field may be changed afterwards.
legacy_entry legacy_file(const std::string& name, std::string data);
legacy_entry legacy_directory(const std::string& name);

std::string legacy_entry_bytes(const legacy_entry& entry);
std::string legacy_archive(const std::vector<legacy_entry>& entries);

enum class byte_order { big_endian, little_endian };

struct prefixed_sfx {
  std::string bytes;
  std::uint32_t archive_start = 0;
};

// stub, a block [16-bit length L][L - 3 filler bytes], the stub CRC over all
// of that, the archive, and the trailer holding the block's offset. The
// archive starts at block + L + 3. With little_endian, the trailer and L are
// stored in that order (the CRC stays big-endian).
prefixed_sfx prefixed_legacy_sfx(std::string_view stub, std::size_t filler_size,
                                 std::string_view archive, byte_order order);

}  // namespace vorn::testing
