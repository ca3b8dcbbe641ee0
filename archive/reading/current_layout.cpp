/*
 * Parses the current layout's headers into the handle. The archive header comes first, since it
 * yields the codeset in which the entries' names are decoded; the entries follow in batches, the
 * reader standing at the next header after each. Optional data sit in chained extension records,
 * whose handlers take their own payloads off the reader. A record that is not recognised is passed
 * over and only clears `all_known`, while sizes that disagree throw ERR_CORRUPT.
 */
#include "archive/reading/current_layout.hpp"

#include <cstring>
#include <string_view>
#include <vector>

#include "archive/layout.hpp"
#include "archive/result_code.hpp"
#include "codec/big_endian.hpp"
#include "platform/file.hpp"
#include "platform/paths.hpp"
#include "platform/text.hpp"

namespace vorn {
namespace {

// The 32 bits are taken as signed, so a stored 0xFFFFFFFF reads as -1.
std::int32_t read_time(header_reader& reader) {
  std::uint32_t value = 0;
  read_be32(reader, value);
  return static_cast<std::int32_t>(value);
}

// Reads the tag that begins a record of our own, which must have
// `payload` bytes exactly when `exact`, at least the tag's otherwise.
// False, with the whole payload passed over, when the record is not ours;
// else the tag's bytes are taken off `payload`.
bool read_own_tag(header_reader& reader, std::uint32_t& payload, std::string_view tag,
                  std::uint32_t exact = 0) {
  // `exact` counts the tag too, as it is compared before the tag's bytes are taken off.
  if (exact != 0 ? payload != exact : payload < tag.size()) {
    reader.skip(payload);
    return false;
  }
  // Bounds the tags this can be called with: none may be longer than eight bytes.
  char bytes[8];
  read_exact(reader, bytes, tag.size());
  payload -= static_cast<std::uint32_t>(tag.size());
  if (std::memcmp(bytes, tag.data(), tag.size()) == 0) return true;
  // `payload` no longer counts the tag, so this ends exactly at the record's end.
  reader.skip(payload);
  return false;
}

// Reads the payload of an EXT_PERMISSIONS record; false when it is not
// ours. Bits beyond 0777 are never taken.
bool read_permissions(header_reader& reader, std::uint32_t payload, entry_record& entry) {
  if (!read_own_tag(reader, payload, PERMISSIONS_TAG, PERMISSIONS_PAYLOAD_SIZE)) return false;
  std::uint16_t bits = 0;
  read_be16(reader, bits);
  // For example, a stored 0100644 is kept as 0644.
  entry.permissions = static_cast<std::uint16_t>(bits & PERMISSION_BITS);
  entry.ext_flags |= HAS_PERMISSIONS;
  return true;
}

// Read the payloads of the EXT_DICTIONARY, EXT_GROUP and EXT_GROUP_SLICE
// records; false when the record is not ours.
bool read_dictionary_mark(header_reader& reader, std::uint32_t payload, entry_record& entry) {
  if (!read_own_tag(reader, payload, DICTIONARY_TAG, DICTIONARY_PAYLOAD_SIZE)) return false;
  // The id also decides where the entry goes: read_current_entries files one with a nonzero id
  // under the handle's dictionaries.
  read_be32(reader, entry.dictionary_id);
  return true;
}

bool read_group_mark(header_reader& reader, std::uint32_t payload, entry_record& entry) {
  if (!read_own_tag(reader, payload, GROUP_TAG, GROUP_PAYLOAD_SIZE)) return false;
  // The mark carries no value to keep; it makes read_current_entries put the entry among the
  // groups instead of the entries.
  entry.group = true;
  return true;
}

bool read_group_slice(header_reader& reader, std::uint32_t payload, entry_record& entry) {
  if (!read_own_tag(reader, payload, GROUP_SLICE_TAG, GROUP_SLICE_PAYLOAD_SIZE)) return false;
  read_be32(reader, entry.slice_offset);
  return true;
}

// Reads the payload of an EXT_RUN record into the handle; false when it is
// not ours.
bool read_run_command(header_reader& reader, std::uint32_t payload, archive_handle& handle) {
  if (!read_own_tag(reader, payload, RUN_TAG)) return false;
  // The tag was the whole payload, so nothing is left to skip before returning.
  if (payload == 0) return false;  // no flags
  std::uint8_t flags = 0;
  read_byte(reader, flags);
  handle.run_in_temporary = (flags & RUN_IN_TEMPORARY) != 0;
  // `payload` still counts the flags byte just read, and the check above keeps the subtraction
  // from wrapping. With 10 bytes after the tag, one is flags and 9 are the command; with 1, the
  // command is empty. The bytes are kept as stored, without conversion from the archive's codeset.
  handle.run_command.assign(payload - 1, '\0');
  read_exact(reader, handle.run_command.data(), handle.run_command.size());
  return true;
}

}  // namespace

// Takes exactly `length` bytes off the reader and replaces whatever `out` held; a length of 0
// reads nothing and leaves it empty. Zero separators become backslashes before the conversion, so
// later path handling sees only one kind. In UCS-4, the 12 bytes of the units 0x61, 0, 0x62 give
// `a\b`.
void read_coded_string(std::uint8_t codeset, std::uint32_t length, header_reader& reader,
                       std::string& out) {
  out.clear();
  if (length == 0) return;
  if (codeset == CODESET_UCS4) {
    // Checked before anything is read: a length such as 10 would leave half a unit over.
    require(length % 4 == 0, ERR_CORRUPT);
    std::vector<unsigned char> bytes(length);
    read_exact(reader, bytes.data(), length);
    std::vector<std::uint32_t> units(length / 4);
    for (std::size_t i = 0; i < units.size(); ++i) {
      const std::uint32_t unit = load_be32(&bytes[4 * i]);
      units[i] = unit == 0 ? 0x5Cu : unit;  // a zero unit separates path components
    }
    ucs4_to_utf8(units, out);
    return;
  }
  std::string bytes(length, '\0');
  read_exact(reader, bytes.data(), length);
  for (char& c : bytes) {
    if (c == '\0') c = '\\';  // a NUL separates path components
  }
  codeset_to_utf8(codeset, bytes, out);
}

// Expects the reader at the first byte of a header and leaves it at the entry's data. The fixed
// fields come first, then the name, then the extension chain, and only then can the stored size be
// checked against what was read. An unrecognised record makes the result false but the entry is
// still complete and usable; an inconsistent header throws instead.
bool read_entry_header(std::uint8_t codeset, header_reader& reader, entry_record& entry) {
  entry.header_pos = reader.position();
  std::uint16_t stored_size = 0;
  std::uint8_t mtime_prefix = 0;
  read_be16(reader, stored_size);
  read_byte(reader, entry.method);
  read_be32(reader, entry.original_size);
  read_be32(reader, entry.compressed_size);
  read_be32(reader, entry.crc);
  read_byte(reader, mtime_prefix);
  entry.mtime_prefix = mtime_prefix;
  entry.mtime = read_time(reader);

  std::uint16_t name_length = 0;
  read_be16(reader, name_length);
  read_coded_string(codeset, name_length, reader, entry.name);

  std::uint16_t record_size = 0;
  read_be16(reader, record_size);
  bool all_known = true;
  // An entry without the matching records must end with these empty or zero. Times, attributes and
  // permissions are not reset here: their bits in `ext_flags` tell whether a record supplied them.
  entry.dir.clear();
  entry.aux_text.clear();
  entry.ext_flags = 0;
  entry.dictionary_id = 0;
  entry.group = false;
  entry.slice_offset = 0;
  const std::uint16_t records_size =
      read_extension_chain(reader, record_size, [&](std::uint8_t type, std::uint32_t payload) {
        // Times and attributes have fixed payloads, read whatever size the record claims.
        switch (type) {
          case EXT_DIR:
            read_coded_string(codeset, payload, reader, entry.dir);
            break;
          case EXT_CTIME:
            read_byte(reader, entry.ctime_prefix);
            entry.ctime = read_time(reader);
            entry.ext_flags |= HAS_CTIME;
            break;
          case EXT_ATIME:
            read_byte(reader, entry.atime_prefix);
            entry.atime = read_time(reader);
            entry.ext_flags |= HAS_ATIME;
            break;
          case EXT_TEXT:
            read_coded_string(codeset, payload, reader, entry.aux_text);
            break;
          case EXT_ATTRIBUTES:
            read_be32(reader, entry.attributes);
            entry.ext_flags |= HAS_ATTRIBUTES;
            break;
          case EXT_PERMISSIONS:
            // A refused record has already been passed over by read_own_tag, so the chain goes on
            // at the next one; the same holds for the tagged records below.
            if (!read_permissions(reader, payload, entry)) all_known = false;
            break;
          case EXT_DICTIONARY:
            if (!read_dictionary_mark(reader, payload, entry)) all_known = false;
            break;
          case EXT_GROUP:
            if (!read_group_mark(reader, payload, entry)) all_known = false;
            break;
          case EXT_GROUP_SLICE:
            if (!read_group_slice(reader, payload, entry)) all_known = false;
            break;
          case EXT_LINK:
            // The size leaves out the literal's closing NUL: a link record is the tag and nothing
            // more.
            if (read_own_tag(reader, payload, LINK_TAG, sizeof LINK_TAG - 1)) {
              entry.is_link = 1;
            } else {
              all_known = false;
            }
            break;
          default:
            reader.skip(payload);
            all_known = false;
            break;
        }
      });
  const auto running_size =
      static_cast<std::uint16_t>(name_length + ENTRY_HEADER_FIXED_SIZE + records_size);
  // Catches a name or a chain that does not add up to the header's own size, before `header_size`
  // is set from it.
  require(running_size == stored_size, ERR_CORRUPT);
  entry.header_size = running_size;

  if (entry.name.empty()) {
    // A directory entry: its EXT_DIR holds the whole path.
    entry.name = path_basename(entry.dir);
    // Must follow the line above, since it overwrites the full path: `docs\img` gives the name
    // `img` and leaves `docs` here.
    entry.dir = path_dirname(entry.dir);
    entry.is_dir = 1;
    entry.is_link = 0;  // a directory is never a link
  } else {
    entry.is_dir = 0;
  }
  // Tested after the directory case, so it refuses an entry that has neither a name nor a
  // directory path to take one from.
  require(!entry.name.empty(), ERR_CORRUPT);
  return all_known;
}

// Needs `archive_offset` to be set already, and must run before read_current_entries, which relies
// on the codeset stored here and on the reader being left at the first entry header.
void read_current_archive_header(archive_handle& handle, header_reader& reader) {
  reader.seek(static_cast<std::int64_t>(handle.archive_offset));
  std::uint16_t header_size = 0;
  std::uint32_t magic = 0;
  std::uint8_t skipped = 0;
  std::uint8_t codeset = 0;
  std::uint16_t record_size = 0;
  read_be16(reader, header_size);
  // The magic and the byte after it are read only to move past them.
  read_be32(reader, magic);
  read_byte(reader, skipped);
  read_byte(reader, codeset);
  read_be16(reader, handle.header_word_a);
  read_be16(reader, handle.header_word_b);
  read_be16(reader, record_size);
  // Refused before the records are read, as the text record below is decoded with this codeset.
  require(is_archive_codeset(codeset), ERR_NOT_SUPPORTED);
  handle.codeset = codeset;

  // Starts true; the records here and those of the entries can only clear it.
  handle.all_known = 1;
  read_extension_chain(reader, record_size, [&](std::uint8_t type, std::uint32_t payload) {
    if (type == EXT_TEXT) {
      read_coded_string(codeset, payload, reader, handle.aux_text);
    } else if (type == EXT_RUN) {
      if (!read_run_command(reader, payload, handle)) handle.all_known = 0;
    } else {
      reader.skip(payload);
      handle.all_known = 0;
    }
  });
  // The header size counts from the archive's first byte, its own field included: at offset 1000
  // with a size of 30, the reader must now stand at 1030.
  require(reader.position() ==
              static_cast<std::int64_t>(handle.archive_offset) + header_size,
          ERR_CORRUPT);
}

// `most` counts headers of each kind, so a step of 16 that meets two dictionaries and one group
// adds 13 to the handle's entries.
bool read_current_entries(archive_handle& handle, header_reader& reader, std::size_t most) {
  for (std::size_t read = 0; read < most; ++read) {
    // Also covers an archive without entries, where the first call finds the reader at the end
    // already.
    if (reader.position() >= handle.archive_end) return false;
    entry_record entry;
    if (!read_entry_header(handle.codeset, reader, entry)) handle.all_known = 0;
    // Copied out because the entry is moved into its list before its data are skipped.
    const std::uint32_t compressed_size = entry.compressed_size;
    (entry.dictionary_id != 0 ? handle.dictionaries
     : entry.group           ? handle.groups
                             : handle.entries)
        .push_back(std::move(entry));
    reader.skip(compressed_size);
  }
  // Tells the caller at once when the last header fell on the last turn of the loop, sparing an
  // empty batch.
  return reader.position() < handle.archive_end;
}

}  // namespace vorn
