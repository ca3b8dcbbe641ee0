#pragma once
// Every fixed fact of both archive layouts: where the fields of their headers
// stand, the magics, the record types and the code sets. The readers
// (archive/reading/current_layout, archive/reading/legacy_layout,
// archive/reading/locate), the writer (archive/writing/header_encoding) and the
// tests' builders all take them from here. All integers in archives are
// big-endian.

#include <cstddef>
#include <cstdint>

#include "platform/text.hpp"

namespace vorn {

// --- The current layout ------------------------------------------------------

// The archive header, from the archive's start: its size, the magic, a byte
// not interpreted, the code set of every text, two words not interpreted,
// then the extension chain ended by a 16-bit 0.
inline constexpr std::size_t ARCHIVE_HEADER_SIZE_OFFSET = 0;
inline constexpr std::size_t ARCHIVE_MAGIC_OFFSET = 2;
inline constexpr std::size_t ARCHIVE_CODESET_OFFSET = 7;
inline constexpr std::size_t ARCHIVE_WORD_A_OFFSET = 8;
inline constexpr std::size_t ARCHIVE_WORD_B_OFFSET = 10;
inline constexpr std::size_t ARCHIVE_CHAIN_OFFSET = 12;
inline constexpr char CURRENT_MAGIC[] = "VORN";
// With an empty extension chain.
inline constexpr std::uint16_t ARCHIVE_HEADER_SIZE = 14;

// An entry header, from its first byte; the chain follows the name.
inline constexpr std::size_t ENTRY_HEADER_SIZE_OFFSET = 0;
inline constexpr std::size_t ENTRY_METHOD_OFFSET = 2;
inline constexpr std::size_t ENTRY_ORIGINAL_SIZE_OFFSET = 3;
inline constexpr std::size_t ENTRY_COMPRESSED_SIZE_OFFSET = 7;
inline constexpr std::size_t ENTRY_CRC_OFFSET = 11;
inline constexpr std::size_t ENTRY_MTIME_PREFIX_OFFSET = 15;
inline constexpr std::size_t ENTRY_MTIME_OFFSET = 16;
inline constexpr std::size_t ENTRY_NAME_LENGTH_OFFSET = 20;
inline constexpr std::size_t ENTRY_NAME_OFFSET = 22;
// The fixed part, the chain's terminating 0 included.
inline constexpr std::uint16_t ENTRY_HEADER_FIXED_SIZE = 24;

// Extension record types of the current layout. [u16 size][u8 type][payload]
inline constexpr std::uint8_t EXT_DIR = 0;
inline constexpr std::uint8_t EXT_CTIME = 1;
inline constexpr std::uint8_t EXT_ATIME = 2;
inline constexpr std::uint8_t EXT_TEXT = 14;
inline constexpr std::uint8_t EXT_ATTRIBUTES = 16;
// A record of our own, which readers that do not know it skip by its size:
// the POSIX permission bits of a file or directory. Its payload names itself,
// so that a record of another writer with the same type is never taken for
// it: the tag "mode", then the bits as a 16-bit value, 0777 at most. Record
// size 9: 00 09 50 6D 6F 64 65 01 ED for 0755.
inline constexpr std::uint8_t EXT_PERMISSIONS = 0x50;
inline constexpr char PERMISSIONS_TAG[] = "mode";
inline constexpr std::uint32_t PERMISSIONS_PAYLOAD_SIZE = sizeof PERMISSIONS_TAG - 1 + 2;
// A record of our own, which marks an entry that is no file but the
// dictionary the method-7 entries after it name by its id: the tag "zdic",
// then the id, 32 bits. Record size 11: 00 0B 51 7A 64 69 63 00 00 80 00 for
// id 32768.
inline constexpr std::uint8_t EXT_DICTIONARY = 0x51;
inline constexpr char DICTIONARY_TAG[] = "zdic";
inline constexpr std::uint32_t DICTIONARY_PAYLOAD_SIZE = sizeof DICTIONARY_TAG - 1 + 4;
// The name a dictionary entry carries, for readers that list it.
inline constexpr char DICTIONARY_ENTRY_NAME[] = "vorn.dictionary";
// Records of our own for groups of small entries. A group entry is no file:
// its data decode to the bytes of the method-8 entries after it, one after
// another, and it carries the tag "zgrp" alone (record size 7:
// 00 07 52 7A 67 72 70). Each of its members carries the tag "zsli", then
// where its bytes start in the group, 32 bits (record size 11).
inline constexpr std::uint8_t EXT_GROUP = 0x52;
inline constexpr char GROUP_TAG[] = "zgrp";
inline constexpr std::uint32_t GROUP_PAYLOAD_SIZE = sizeof GROUP_TAG - 1;
inline constexpr std::uint8_t EXT_GROUP_SLICE = 0x53;
inline constexpr char GROUP_SLICE_TAG[] = "zsli";
inline constexpr std::uint32_t GROUP_SLICE_PAYLOAD_SIZE = sizeof GROUP_SLICE_TAG - 1 + 4;
// The name a group entry carries, for readers that list it.
inline constexpr char GROUP_ENTRY_NAME[] = "vorn.group";

// A record of our own that makes the entry a symbolic link, whose target is
// the entry's data: UTF-8, with '/' between components. A reader that does
// not know the record sees a small file holding the target's text. Its
// payload is the tag "link" alone. Record size 7: 00 07 FE 6C 69 6E 6B.
inline constexpr std::uint8_t EXT_LINK = 0xFE;
inline constexpr char LINK_TAG[] = "link";
// The longest target a link entry may hold.
inline constexpr std::uint32_t MAX_LINK_TARGET = 4096;

// A record of our own in the archive header: the command a self-extractor
// runs once it has extracted every entry. Its payload is the tag "run", a
// byte of flags, then the command line in UTF-8 (never in the archive's
// code set: it is no name). For "sh install.sh" without flags, record size
// 20: 00 14 FD 72 75 6E 00 73 68 20 69 6E 73 74 61 6C 6C 2E 73 68.
inline constexpr std::uint8_t EXT_RUN = 0xFD;
inline constexpr char RUN_TAG[] = "run";
// Flag: without a target directory named, extract into a new private
// temporary directory, which goes once the command has run.
inline constexpr std::uint8_t RUN_IN_TEMPORARY = 0x01;

// The code sets an archive's texts may be stored in.
inline constexpr bool is_archive_codeset(std::uint8_t codeset) {
  return codeset == CODESET_UTF8 || codeset == CODESET_UCS4 || codeset == CODESET_NATIVE ||
         codeset == CODESET_EUCJP;
}

// Every header carries its own size in 16 bits.
inline constexpr std::size_t MAX_HEADER_SIZE = 0xFFFF;

// --- The legacy layout -------------------------------------------------------

// Every legacy entry header carries the magic, five bytes into it; its
// fixed part, the chain's terminating 0 included, is 33 bytes.
inline constexpr char LEGACY_MAGIC[] = "MERVAND";
inline constexpr std::uint32_t LEGACY_MAGIC_OFFSET = 5;
inline constexpr std::uint16_t LEGACY_HEADER_FIXED_SIZE = 33;

// Extension record types of the legacy layout.
inline constexpr std::uint8_t LEGACY_EXT_NAME = 1;
inline constexpr std::uint8_t LEGACY_EXT_DIR = 2;
inline constexpr std::uint8_t LEGACY_EXT_TEXT = 3;

}  // namespace vorn
