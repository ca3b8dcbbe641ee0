#pragma once
// The archive library: an archive_handle holds an open archive file and its
// catalogue; single entries are extracted or tested through it. Every outcome
// is a result code (archive/result_code.hpp).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "codec/codec.hpp"
#include "concurrency/fallback_ladder.hpp"
#include "platform/file.hpp"

namespace vorn {

// ext_flags: which optional fields of an entry are present.
inline constexpr std::uint16_t HAS_ATIME = 1;
inline constexpr std::uint16_t HAS_CTIME = 2;
inline constexpr std::uint16_t HAS_ATTRIBUTES = 4;
// Our own: POSIX permission bits, from a record that other readers skip.
inline constexpr std::uint16_t HAS_PERMISSIONS = 0x0100;

struct entry_record {
  std::int64_t header_pos = 0;     // absolute position of the entry header
  std::uint8_t method = 0;
  std::uint32_t original_size = 0;
  std::uint32_t compressed_size = 0;
  std::uint32_t crc = 0;
  std::int32_t mtime = 0;          // seconds since 1970 UTC
  std::uint32_t mtime_prefix = 0;
  std::string name;                // UTF-8; for a directory its last component
  std::uint8_t is_dir = 0;
  // A symbolic link, from a record of our own; its data are its target.
  std::uint8_t is_link = 0;
  std::uint16_t ext_flags = 0;
  std::uint16_t header_size = 0;   // data begin at header_pos + header_size
  std::string dir;                 // UTF-8, '\' separated; empty at the top level
  std::string aux_text;
  std::int32_t atime = 0;
  std::uint8_t atime_prefix = 0;
  std::int32_t ctime = 0;
  std::uint8_t ctime_prefix = 0;
  std::uint32_t attributes = 0;
  std::uint16_t permissions = 0;   // 0777 at most
  // Not 0 for an entry that is no file but the dictionary of this id, which
  // the method-7 entries after it may name.
  std::uint32_t dictionary_id = 0;
  // True for an entry that is no file but the group whose bytes the
  // method-8 entries after it are slices of.
  bool group = false;
  // Method 8: where the entry's bytes start in what its group decodes to.
  std::uint32_t slice_offset = 0;
};

inline constexpr char ARCHIVE_TAG[] = "HFAARC";

class decode_ahead;
class loaded_dictionaries;
class loaded_groups;

struct archive_handle {
  archive_handle();
  ~archive_handle();
  archive_handle(const archive_handle&) = delete;
  archive_handle& operator=(const archive_handle&) = delete;

  char tag[8];     // ARCHIVE_TAG while the handle lives
  int mode = 0;    // 256 when arc_open had ARC_MODE_256; nothing reads it
  std::string path;
  file_handle file;
  // 1 when every extension record of the catalogue had a known type; nothing
  // reads it.
  std::uint8_t all_known = 1;
  std::uint8_t legacy = 0;
  std::uint64_t archive_offset = 0;
  std::uint32_t trailer_offset = 0;
  // Where the archive's bytes end: the file's end, or the trailer's position.
  std::int64_t archive_end = 0;
  std::uint8_t codeset = 0;
  // The two 16-bit fields of the current archive header, kept as read and
  // not interpreted; 0 for the legacy layout.
  std::uint16_t header_word_a = 0;
  std::uint16_t header_word_b = 0;
  std::string aux_text;
  // The command to run once every entry is extracted, from a record of our
  // own; empty when there is none. With run_in_temporary the entries go,
  // unless a target is named, to a new private temporary directory that is
  // removed once the command has run.
  std::string run_command;
  bool run_in_temporary = false;
  std::vector<entry_record> entries;
  // The dictionary entries, in archive order, kept out of `entries`, and
  // those decoded so far (archive/reading/archive_dictionaries).
  std::vector<entry_record> dictionaries;
  std::unique_ptr<loaded_dictionaries> loaded;
  // The group entries, in archive order, kept out of `entries` too, and
  // those decoded (archive/reading/archive_groups).
  std::vector<entry_record> groups;
  std::unique_ptr<loaded_groups> decoded_groups;
  // Decodes entries ahead of their turn on several threads; made while the
  // catalogue is read for decoding, or else by the first transfer, when more
  // than one thread may decode, and gone before the file.
  std::unique_ptr<decode_ahead> ahead;
  // Steps to fallback::alone when memory ran short beside the workers: from
  // then on the calling thread decodes and writes everything.
  fallback_ladder fallback;
};

// Flags of arc_open.
inline constexpr std::uint32_t ARC_READ_ONLY = 0x001;
inline constexpr std::uint32_t ARC_CREATE = 0x002;
inline constexpr std::uint32_t ARC_DENY_WRITE = 0x004;
inline constexpr std::uint32_t ARC_MODE_256 = 0x100;

// What the catalogue is read for. Entries that are to be tested or
// extracted in their order start decoding on the workers while the rest of
// the catalogue is read.
enum class catalogue_use { listing, testing_in_order, extracting_in_order };

// On OK and on ERR_BAD_STUB *out holds a new handle for arc_close; otherwise null.
int arc_open(archive_handle** out, const std::string& path, std::uint32_t flags,
             catalogue_use use = catalogue_use::listing);
// The same for an archive file already open for reading, which the handle
// takes on OK and on ERR_BAD_STUB (otherwise it is left in `file`); `path`
// names it in the handle.
int arc_open_file(archive_handle** out, file_handle& file, const std::string& path,
                  catalogue_use use = catalogue_use::listing);
int arc_close(archive_handle* handle);

// True when `handle` is non-null and carries the tag.
bool arc_handle_valid(const archive_handle* handle);

// True when some layout's archive is found in `file`, whatever its
// catalogue holds: for telling a damaged archive from a file that is none.
bool holds_archive(file_handle& file);

// Writes one entry to `path` (its own dir and name when empty).
int arc_extract(archive_handle* handle, const entry_record& entry, std::string path,
                progress_fn progress, void* user_data);
// Where the entry's data begin in the archive file. A position past the
// file's end shows up later, as data that do not decode or fail their CRC-32.
inline std::int64_t data_position(const entry_record& entry) {
  return entry.header_pos + entry.header_size;
}

// True when the entry's data run past the end of the archive's bytes, which
// the catalogue alone does not notice.
inline bool data_cut_short(const archive_handle& handle, const entry_record& entry) {
  return data_position(entry) + static_cast<std::int64_t>(entry.compressed_size) >
         handle.archive_end;
}

// True when the entry's data could decode to as many bytes as it declares.
// One whose data cannot is damaged: it is refused as data that fail their
// CRC-32 are, before any room is sought or anything decoded for it.
bool declared_size_possible(const entry_record& entry);

// Decodes the target of a link entry into `target`: UTF-8, with '/'
// between components, as the entry's data hold it. A result code: ERR_CRC
// for data that fail their checks, ERR_NOT_SUPPORTED for a target longer
// than MAX_LINK_TARGET bytes or holding a NUL.
int arc_link_target(archive_handle* handle, const entry_record& entry, std::string& target);

// Decodes one entry and checks its CRC-32 and its size, writing nothing.
// Data that decode to more or fewer bytes than the entry declares fail as
// data that fail their CRC-32 do, with ERR_CRC.
int arc_test(archive_handle* handle, const entry_record& entry, progress_fn progress,
             void* user_data);

// What arc_test gives, and whether ERR_CRC came of the data's size: for a
// caller that names the cause.
struct entry_test {
  int result = 0;
  bool wrong_size = false;
  // For copy_entry: the system's error number where a write to the
  // descriptor failed (the result is then ERR_CANT_WRITE), else 0.
  int write_error = 0;
};
entry_test test_entry(archive_handle& handle, const entry_record& entry, progress_fn progress,
                      void* user_data);

// Tests the entry as test_entry does, writing its decoded bytes to the
// descriptor `out_fd` as they come, in the order one thread decodes them:
// the data of an entry that fails its checks are written as far as they
// decoded (all of them when only the CRC-32 is wrong), never past the size
// it declares.
entry_test copy_entry(archive_handle& handle, const entry_record& entry, int out_fd,
                      progress_fn progress, void* user_data);

}  // namespace vorn
