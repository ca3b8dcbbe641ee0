/*
 * Feeds lists of entries to build_archive, which returns the archive as an image in memory, and
 * compares its bytes and its catalogue with expected ones spelt out in hex or computed by the
 * helpers below. Expected VOR streams come from encoding the whole input in one call, so the
 * writer's chunks and threads must not show in the result. Refusals are caught as writer_error and
 * checked for their fault and for what they name. The WriterFiles fixture adds a directory for
 * tests that read source files or write an archive to disk, where the image in memory serves as
 * the reference. Tests that must act in the middle of a write do so from the progress callback.
 */
#include "archive/writing/writer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <ostream>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "archive/writing/header_encoding.hpp"
#include "codec/crc32.hpp"
#include "codec/vor_encoder.hpp"
#include "tests/support/hex.hpp"
#include "tests/support/image_edit.hpp"
#include "tests/support/temp_dir.hpp"

namespace vorn {
namespace {

using testing::field_at;
using testing::get_be16;
using testing::get_be32;

// Built from a range of bytes, so the many NULs in the expected headers are kept; a conversion
// from a C string would stop at the first.
std::string hex(std::string_view digits) {
  const std::vector<std::uint8_t> bytes = testing::from_hex(digits);
  return {bytes.begin(), bytes.end()};
}

// Takes a std::string for convenience; the length is narrowed to 32 bits, far above the sizes used
// here.
std::uint32_t crc_of(const std::string& bytes) {
  return crc32_of(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

// The reference stream: the whole input encoded in one call, without the writer. The default level
// must match that of default writer_options, since WriterMethod compares the two.
std::string vor_stream(const std::string& input, vor_level level = vor_level::greedy) {
  std::vector<std::uint8_t> out;
  vor_encode(std::span(reinterpret_cast<const std::uint8_t*>(input.data()), input.size()), out, 1, level);
  return {out.begin(), out.end()};
}

// The standard fixes the sequence mt19937 gives for a seed, so the same bytes come out on any
// platform. Taking the low eight bits directly avoids the distributions, whose results differ
// between libraries.
std::string random_bytes(std::size_t size, unsigned seed) {
  std::mt19937 generator(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(generator() & 0xFF);
  return bytes;
}

// Text with enough repetition that VOR makes it smaller.
std::string text_bytes(std::size_t size) {
  // A line of 55 characters, followed by the size so far: the first round adds 55 + 1 + 1 = 57
  // bytes and the second writes "57" after its line. The numbers keep the text from being a plain
  // repetition.
  const std::string line = "the quick brown fox jumps over the lazy dog 0123456789\n";
  std::string text;
  while (text.size() < size) text += line + std::to_string(text.size()) + '\n';
  // Cuts the last round to the exact size. A shorter text is therefore a prefix of a longer one,
  // which WriterChangedSource makes use of: its two versions of a file differ in length alone.
  text.resize(size);
  return text;
}

// Relies on the position and size the writer reports, so a wrong report shows up as wrong bytes.
// An index past the catalogue throws from at() and fails the test.
std::string entry_header_bytes(const archive_image& image, std::size_t index) {
  const entry_record& entry = image.entries.at(index);
  return image.bytes.substr(static_cast<std::size_t>(entry.header_pos), entry.header_size);
}

// Data start right after the header and run for the compressed size, which is 0 for a directory.
std::string entry_data(const archive_image& image, std::size_t index) {
  const entry_record& entry = image.entries.at(index);
  return image.bytes.substr(static_cast<std::size_t>(entry.header_pos) + entry.header_size,
                            entry.compressed_size);
}

// Names a parameterised test after its case.
template <typename Case>
std::string case_name(const ::testing::TestParamInfo<Case>& param) {
  // googletest accepts only letters, digits and underscores here, and wants the names unique
  // within a suite.
  return param.param.name;
}

// For tests that need nothing but the fault. An exception of another type passes through and fails
// the test by itself.
writer_fault fault_of(const std::vector<writer_entry>& entries, const writer_options& options = {}) {
  try {
    build_archive(entries, options);
  } catch (const writer_error& error) {
    return error.fault();
  }
  // FAIL() returns from a void function and cannot be used here, so the failure is recorded and
  // some value is returned; the test has failed already, even if that value happens to be the
  // expected one.
  ADD_FAILURE() << "the writer accepted what it should refuse";
  return writer_fault::invalid_entry;
}

// The first two bytes hold the header's size, 0x000E = 14, and the last two are the empty record
// that ends the chain. With no entries the image is this header and nothing more.
TEST(Writer, ArchiveHeaderWithoutTextIsFourteenBytes) {
  const archive_image image = build_archive({});
  EXPECT_EQ(image.bytes, hex("00 0E 56 4F 52 4E 00 01 00 00 00 00 00 00"));
  EXPECT_EQ(image.archive_start, 0u);
  EXPECT_TRUE(image.entries.empty());
}

// The record is its own size in two bytes, 00 05, then the type 0E and the two characters, so the
// size counts its own bytes too. The header grows from 14 to 19, which is 0x13.
TEST(Writer, ArchiveTextIsARecordOfTypeFourteen) {
  writer_options options;
  options.archive_text = "hi";
  const archive_image image = build_archive({}, options);
  // H = 14 + a 5-byte record; the record stands before the chain's end.
  EXPECT_EQ(image.bytes, hex("00 13 56 4F 52 4E 00 01 00 00 00 00 00 05 0E 68 69 00 00"));
}

TEST(Writer, StoredFileInTwoLevelDirectoryMatchesTheLayoutExample) {
  const archive_image image = build_archive(
      {file_entry("d\\e\\a.txt", "abc", 0x5F3E2D1C).with_attributes(0x20)});
  // The part before the name takes 22 bytes: header size 2, method 1, two sizes of 4, CRC 4, time
  // prefix 1, mtime 4 and name length 2. The name adds 5, the directory record 6, the attributes
  // record 7 and the end of the chain 2, which gives 42 = 0x2A. Inside the directory record the
  // separator is a NUL: 64 00 65 is d\e.
  const std::string expected = hex("00 2A 00 00 00 00 03 00 00 00 03") + hex("35 24 41 C2") +
                               hex("00 5F 3E 2D 1C 00 05") + "a.txt" +
                               hex("00 06 00 64 00 65") + hex("00 07 10 00 00 00 20") + hex("00 00");
  // Checked first and fatally: the expected header contains this CRC as a literal, and a
  // difference in the CRC itself would otherwise look like a fault of the layout.
  ASSERT_EQ(crc_of("abc"), 0x352441C2u);
  EXPECT_EQ(entry_header_bytes(image, 0), expected);
  EXPECT_EQ(image.bytes, hex("00 0E 56 4F 52 4E 00 01 00 00 00 00 00 00") + expected + "abc");

  // The catalogue is checked apart from the bytes, because it is reported by the writer and not
  // parsed back from the image.
  const entry_record& entry = image.entries[0];
  EXPECT_EQ(entry.header_pos, 14);
  EXPECT_EQ(entry.header_size, 42);
  EXPECT_EQ(entry.method, METHOD_STORED);
  EXPECT_EQ(entry.original_size, 3u);
  EXPECT_EQ(entry.compressed_size, 3u);
  EXPECT_EQ(entry.crc, 0x352441C2u);
  EXPECT_EQ(entry.name, "a.txt");
  EXPECT_EQ(entry.dir, "d\\e");
  EXPECT_EQ(entry.is_dir, 0);
  EXPECT_EQ(entry.ext_flags, HAS_ATTRIBUTES);
  EXPECT_EQ(entry.attributes, 0x20u);
}

TEST(Writer, RecordsFollowInTheirFixedOrder) {
  // Set in the order in which the records are stored; the size works out as 22 + 1 for the name +
  // 4 + 8 + 8 + 7 + 6 + 2 = 58, which is 0x3A. The mtime of -1 fills its four bytes with FF, as
  // two's complement.
  const archive_image image = build_archive({file_entry("x\\f", "", -1)
                                                 .with_ctime(0x01020304)
                                                 .with_atime(-2)
                                                 .with_attributes(0x01)
                                                 .with_text("t\\u")});
  EXPECT_EQ(entry_header_bytes(image, 0),
            hex("00 3A 00 00 00 00 00 00 00 00 00 00 00 00 00 00 FF FF FF FF 00 01") + "f" +
                hex("00 04 00 78") +                 // EXT_DIR x
                hex("00 08 01 00 01 02 03 04") +     // EXT_CTIME, prefix 0
                hex("00 08 02 00 FF FF FF FE") +     // EXT_ATIME, prefix 0
                hex("00 07 10 00 00 00 01") +        // EXT_ATTRIBUTES
                hex("00 06 0E 74 00 75") +           // EXT_TEXT, separator stored as NUL
                hex("00 00"));
  const entry_record& entry = image.entries[0];
  // The flags cover the times and the attributes; the directory and the text are stored as records
  // too but set no flag.
  EXPECT_EQ(entry.ext_flags, HAS_ATIME | HAS_CTIME | HAS_ATTRIBUTES);
  EXPECT_EQ(entry.mtime, -1);
  EXPECT_EQ(entry.ctime, 0x01020304);
  EXPECT_EQ(entry.atime, -2);
  EXPECT_EQ(entry.aux_text, "t\\u");
}

// With no directory to store, the chain is its two-byte end alone, and the size is 22 + 3 + 2 = 27
// = 0x1B.
TEST(Writer, TopLevelFileHasNoDirectoryRecord) {
  const archive_image image = build_archive({file_entry("top", "z")});
  EXPECT_EQ(entry_header_bytes(image, 0),
            hex("00 1B 00 00 00 00 01 00 00 00 01") + hex("62 D2 77 AF") +  // CRC of "z"
                hex("00 00 00 00 00 00 03") + "top" + hex("00 00"));
  EXPECT_EQ(image.entries[0].dir, "");
}

// Holds what is stored, the whole path as one payload, beside what the catalogue reports, where
// the last component is split off as the name.
struct directory_case {
  const char* path;
  const char* dir_payload_hex;
  const char* name;
  const char* dir;
  friend void PrintTo(const directory_case& c, std::ostream* out) { *out << c.path; }
};

class WriterDirectory : public ::testing::TestWithParam<directory_case> {};

// The expected header is built from the payload: for a\b this has 3 bytes, so the record is 3 + 3
// = 6 long and the header 24 + 6 = 30, where 24 is the 22 bytes before the name plus the 2 that
// end the chain.
TEST_P(WriterDirectory, HasNoNameAndItsFullPathInTheDirectoryRecord) {
  const directory_case& c = GetParam();
  const archive_image image = build_archive({directory_entry(c.path, 7)});
  const std::string payload = hex(c.dir_payload_hex);
  std::string expected;
  append_be16(expected, static_cast<std::uint16_t>(24 + 3 + payload.size()));
  expected += hex("00 00 00 00 00 00 00 00 00 00 00 00 00") +  // method, sizes, CRC
              hex("00 00 00 00 07 00 00");                     // mtime, name length 0
  append_be16(expected, static_cast<std::uint16_t>(3 + payload.size()));
  expected += hex("00") + payload + hex("00 00");              // EXT_DIR, end of chain
  EXPECT_EQ(entry_header_bytes(image, 0), expected);
  // Nothing follows the header: a directory has no data.
  EXPECT_EQ(image.bytes.size(), 14 + expected.size());

  const entry_record& entry = image.entries[0];
  EXPECT_EQ(entry.is_dir, 1);
  // Taken from the end of the path although the stored name length is 0.
  EXPECT_EQ(entry.name, c.name);
  EXPECT_EQ(entry.dir, c.dir);
  EXPECT_EQ(entry.method, METHOD_STORED);
  EXPECT_EQ(entry.compressed_size, 0u);
  EXPECT_EQ(entry.original_size, 0u);
  EXPECT_EQ(entry.crc, 0u);
}

// One, two and three components: the first has no parent, so its dir is empty even though the
// record holds its name.
INSTANTIATE_TEST_SUITE_P(Paths, WriterDirectory,
                         ::testing::Values(directory_case{"a", "61", "a", ""},
                                           directory_case{"a\\b", "61 00 62", "b", "a"},
                                           directory_case{"a\\b\\c", "61 00 62 00 63", "c", "a\\b"}));

// The name is "x" in each case, so only the directory part varies.
struct split_case {
  const char* path;
  const char* dir_payload_hex;  // empty: no EXT_DIR record
  const char* dir;
  friend void PrintTo(const split_case& c, std::ostream* out) { *out << c.path; }
};

class WriterFilePath : public ::testing::TestWithParam<split_case> {};

// Paths are stored as given, hostile ones included: refusing them is the
// extracting side's job, and its tests need such archives.
TEST_P(WriterFilePath, SplitsAtTheLastSeparator) {
  const split_case& c = GetParam();
  const archive_image image = build_archive({file_entry(c.path, "")});
  const std::string header = entry_header_bytes(image, 0);
  const std::string payload = hex(c.dir_payload_hex);
  std::string chain;
  // The type byte is added as a char, which makes a string that keeps the NUL; as a literal "\0"
  // it would add nothing. For d\e\x the chain is 00 06 00 64 00 65, then the end.
  if (!payload.empty()) {
    append_be16(chain, static_cast<std::uint16_t>(3 + payload.size()));
    chain += '\0' + payload;
  }
  EXPECT_EQ(header.substr(ENTRY_NAME_LENGTH_OFFSET), hex("00 01") + "x" + chain + hex("00 00"));
  EXPECT_EQ(image.entries[0].name, "x");
  EXPECT_EQ(image.entries[0].dir, c.dir);
}

// In \x the directory is the root separator alone, stored as a single NUL and read as "\". In C:\x
// the drive is a component like another, without its separator.
INSTANTIATE_TEST_SUITE_P(Paths, WriterFilePath,
                         ::testing::Values(split_case{"x", "", ""},
                                           split_case{"d\\e\\x", "64 00 65", "d\\e"},
                                           split_case{"..\\..\\x", "2E 2E 00 2E 2E", "..\\.."},
                                           split_case{"\\x", "00", "\\"},
                                           split_case{"C:\\x", "43 3A", "C:"}));

// The path is given in UTF-8; the hex is what must stand in the archive after conversion. PrintTo
// shows the path as hex too, so messages do not depend on the console's encoding.
struct codeset_case {
  std::uint8_t codeset;
  const char* path;
  const char* name_hex;       // the stored name
  const char* dir_hex;        // the EXT_DIR payload
  friend void PrintTo(const codeset_case& c, std::ostream* out) {
    *out << "code set " << int{c.codeset} << ", " << testing::to_hex(testing::bytes_of(c.path));
  }
};

class WriterCodeset : public ::testing::TestWithParam<codeset_case> {};

// Walks the header from the name to its end, so that an extra or missing byte fails one of the
// checks. Lengths count stored bytes, not characters: in UCS-4 the name f.txt takes 20 bytes, and
// the directory takes 12, its separator being a NUL of four bytes, which makes the record 15 long.
TEST_P(WriterCodeset, StoresNamesInTheArchivesCodeSet) {
  const codeset_case& c = GetParam();
  writer_options options;
  options.codeset = c.codeset;
  const archive_image image = build_archive({file_entry(c.path, "q")}, options);
  EXPECT_EQ(static_cast<std::uint8_t>(image.bytes[ARCHIVE_CODESET_OFFSET]), c.codeset);

  const std::string header = entry_header_bytes(image, 0);
  const std::string name = hex(c.name_hex);
  const std::string dir = hex(c.dir_hex);
  EXPECT_EQ(get_be16(header, ENTRY_NAME_LENGTH_OFFSET), name.size());
  EXPECT_EQ(header.substr(ENTRY_NAME_OFFSET, name.size()), name);
  const std::size_t record = ENTRY_NAME_OFFSET + name.size();
  EXPECT_EQ(get_be16(header, record), 3 + dir.size());
  EXPECT_EQ(header[record + 2], '\0');  // EXT_DIR
  EXPECT_EQ(header.substr(record + 3, dir.size()), dir);
  // The two bytes past the payload are the end of the chain, so no other record follows.
  EXPECT_EQ(header.size(), record + 3 + dir.size() + 2);
}

// U+3042 (あ) is 82 A0 in Shift-JIS and A4 A2 in EUC-JP; U+30BD (ソ) is 83 5C
// in Shift-JIS, whose trail byte is the backslash's and must not become a
// separator.
INSTANTIATE_TEST_SUITE_P(
    AllCodeSets, WriterCodeset,
    ::testing::Values(
        codeset_case{CODESET_UTF8, "d\\\xE3\x81\x82\\f.txt", "66 2E 74 78 74", "64 00 E3 81 82"},
        codeset_case{CODESET_UCS4, "d\\\xE3\x81\x82\\f.txt",
                     "00 00 00 66 00 00 00 2E 00 00 00 74 00 00 00 78 00 00 00 74",
                     "00 00 00 64 00 00 00 00 00 00 30 42"},
        codeset_case{CODESET_NATIVE, "\xE3\x82\xBD\\\xE3\x81\x82", "82 A0", "83 5C"},
        codeset_case{CODESET_NATIVE, "\xE3\x82\xBD\\x\\\xE3\x82\xBD", "83 5C", "83 5C 00 78"},
        codeset_case{CODESET_EUCJP, "\xE3\x82\xBD\\x\\\xE3\x81\x82", "A4 A2", "A5 BD 00 78"}));

// In numbers: "one" has a header of 27 bytes at 14 and one byte of data, so "two" starts at 42.
// Its header of 30 bytes has no data after it, and "three" starts at 72.
TEST(Writer, DataOfAnEntryFollowItsHeader) {
  const archive_image image =
      build_archive({file_entry("one", "1"), directory_entry("two"),
                     file_entry("three", "333").with_method(method_policy::stored)});
  ASSERT_EQ(image.entries.size(), 3u);
  EXPECT_EQ(image.entries[0].header_pos, 14);
  EXPECT_EQ(image.entries[1].header_pos, 14 + image.entries[0].header_size + 1);
  EXPECT_EQ(image.entries[2].header_pos,
            image.entries[1].header_pos + image.entries[1].header_size);
  EXPECT_EQ(entry_data(image, 2), "333");
  EXPECT_EQ(image.bytes.size(),
            static_cast<std::size_t>(image.entries[2].header_pos) + image.entries[2].header_size + 3);
}

// An empty policy leaves the choice to the options, here the defaults.
struct method_case {
  const char* name;
  std::string data;
  std::optional<method_policy> policy;
  std::uint8_t method;
  friend void PrintTo(const method_case& c, std::ostream* out) { *out << c.name; }
};

class WriterMethod : public ::testing::TestWithParam<method_case> {};

// Sizes, method and CRC are checked twice, in the catalogue and at their offsets in the image.
// They depend on the data, yet stand in the header before them, and both places must end up with
// the same values.
TEST_P(WriterMethod, ChoosesTheMethodAndStoresItsStream) {
  const method_case& c = GetParam();
  writer_entry to_write = file_entry("f", c.data);
  to_write.method = c.policy;
  const archive_image image = build_archive({to_write});
  const entry_record& entry = image.entries[0];
  // Equality with a stream encoded in one call shows that the writer's own chunks leave no trace
  // in the result.
  const std::string expected = c.method == METHOD_VOR ? vor_stream(c.data) : c.data;
  EXPECT_EQ(entry.method, c.method);
  EXPECT_EQ(static_cast<std::uint8_t>(image.bytes[field_at(entry, ENTRY_METHOD_OFFSET)]), c.method);
  EXPECT_EQ(entry.original_size, c.data.size());
  EXPECT_EQ(get_be32(image.bytes, field_at(entry, ENTRY_ORIGINAL_SIZE_OFFSET)), c.data.size());
  EXPECT_EQ(entry.compressed_size, expected.size());
  EXPECT_EQ(get_be32(image.bytes, field_at(entry, ENTRY_COMPRESSED_SIZE_OFFSET)), expected.size());
  EXPECT_EQ(entry.crc, crc_of(c.data));
  EXPECT_EQ(get_be32(image.bytes, field_at(entry, ENTRY_CRC_OFFSET)), crc_of(c.data));
  EXPECT_EQ(entry_data(image, 0), expected);
  EXPECT_EQ(image.bytes.size(), static_cast<std::size_t>(entry.header_pos) + entry.header_size +
                                    expected.size());
}

// Without a policy the smaller form wins, so noise and very short data are stored. A policy is
// obeyed even when it costs space: "abc" and the empty file keep the VOR method when it is asked
// for.
INSTANTIATE_TEST_SUITE_P(
    Policies, WriterMethod,
    ::testing::Values(
        method_case{"EmptyIsStored", "", std::nullopt, METHOD_STORED},
        method_case{"ShortIsStored", "abc", std::nullopt, METHOD_STORED},
        method_case{"IncompressibleIsStored", random_bytes(100000, 1), std::nullopt, METHOD_STORED},
        method_case{"TextIsVor", text_bytes(100000), std::nullopt, METHOD_VOR},
        // Past one chunk of the writer: the stream equals one of the whole input.
        method_case{"LongTextIsVor", text_bytes(2500000), std::nullopt, METHOD_VOR},
        method_case{"RunIsVor", std::string(70000, 'a'), std::nullopt, METHOD_VOR},
        method_case{"StoredOnRequest", text_bytes(100000), method_policy::stored, METHOD_STORED},
        method_case{"VorOnRequestEvenWhenLarger", "abc", method_policy::vor, METHOD_VOR},
        method_case{"VorOnRequestOfNothing", "", method_policy::vor, METHOD_VOR}),
    case_name<method_case>);

// The same text is used twice, so the two methods can differ only by the policy: the entry's own
// "smallest" outranks the "stored" of the options.
TEST(Writer, OptionsSetTheMethodOfEntriesWithoutTheirOwn) {
  writer_options options;
  options.method = method_policy::stored;
  const std::string text = text_bytes(50000);
  const archive_image image = build_archive(
      {file_entry("plain", text), file_entry("own", text).with_method(method_policy::smallest)},
      options);
  EXPECT_EQ(image.entries[0].method, METHOD_STORED);
  EXPECT_EQ(image.entries[1].method, METHOD_VOR);
}

// The level reaches both ways of encoding: a small entry read whole and a
// large one streamed in chunks, on one thread or several.
TEST(Writer, EncodesEveryEntryAtTheOptionsLevel) {
  const std::string small = text_bytes(50000);
  // One byte more than 1 MiB (1048576), which takes the entry past the limit for small ones.
  const std::string large = text_bytes(1048577);
  const std::vector<writer_entry> entries = {file_entry("small", small), file_entry("large", large)};
  for (const unsigned threads : {1u, 3u}) {
    writer_options options;
    options.threads = threads;
    options.level = vor_level::smallest;
    const archive_image image = build_archive(entries, options);
    EXPECT_EQ(entry_data(image, 0), vor_stream(small, vor_level::smallest)) << threads << " threads";
    EXPECT_EQ(entry_data(image, 1), vor_stream(large, vor_level::smallest)) << threads << " threads";
    // Guards the checks above: if both levels gave the same stream for this text, a writer that
    // ignored the option would pass them.
    EXPECT_NE(entry_data(image, 1), vor_stream(large)) << threads << " threads";
  }
}

// Small entries are encoded side by side and large ones stream through in
// chunks; each entry must come out as if written alone, whatever the count
// of threads and whatever its neighbours.
TEST(Writer, EntriesComeOutAsIfWrittenAloneWhateverTheThreads) {
  std::vector<writer_entry> entries;
  // Sizes grow with i, from the empty text0 to a few kilobytes, and the noise uses i as its seed,
  // so neighbouring entries differ and a swap between two of them would show.
  for (unsigned i = 0; i < 200; ++i) {
    const std::string n = std::to_string(i);
    switch (i % 4) {
      case 0: entries.push_back(file_entry("text" + n, text_bytes(i * 37))); break;
      case 1: entries.push_back(file_entry("noise" + n, random_bytes(i * 11, i))); break;
      case 2: entries.push_back(directory_entry("dir" + n)); break;
      default: entries.push_back(file_entry("empty" + n, "")); break;
    }
    // Large ones among them, just past a small one's limit and far past it.
    if (i == 70) entries.push_back(file_entry("large", text_bytes(1048577)));
    if (i == 140) entries.push_back(file_entry("larger", text_bytes(3000000)));
  }
  // The reference for the images made with more threads, which must equal it to the byte.
  const archive_image single = build_archive(entries);
  for (const unsigned threads : {2u, 3u, 8u}) {
    writer_options options;
    options.threads = threads;
    EXPECT_EQ(build_archive(entries, options).bytes, single.bytes) << threads << " threads";
  }
  // A header holds no position of its own, so its bytes can be compared directly although the
  // entry stands elsewhere in the larger archive.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const archive_image alone = build_archive({entries[i]});
    EXPECT_EQ(entry_data(single, i), entry_data(alone, 0)) << entries[i].path;
    EXPECT_EQ(entry_header_bytes(single, i), entry_header_bytes(alone, 0)) << entries[i].path;
  }
}

// The total counts original bytes, not compressed ones: 3000000 + 5000 = 3005000, with nothing for
// the directory.
TEST(Writer, ReportsProgressOverAllData) {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> calls;
  writer_options options;
  options.progress = [&](std::uint64_t done, std::uint64_t total) { calls.emplace_back(done, total); };
  build_archive({file_entry("a", text_bytes(3000000)), directory_entry("d"),
                 file_entry("b", random_bytes(5000, 3))},
                options);
  // Fatal, since front() and back() need a list that is not empty. Three calls mean at least one
  // report between the start and the end.
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls.front(), std::make_pair(std::uint64_t{0}, std::uint64_t{3005000}));
  EXPECT_EQ(calls.back(), std::make_pair(std::uint64_t{3005000}, std::uint64_t{3005000}));
  for (std::size_t i = 1; i < calls.size(); ++i) {
    // Strictly greater: no report repeats the one before, not even for the directory, which moves
    // nothing forward.
    EXPECT_GT(calls[i].first, calls[i - 1].first);
    EXPECT_EQ(calls[i].second, 3005000u);
  }
}

// Sets the field by hand to get a directory that carries data, a combination the writer refuses.
writer_entry directory_with_data() {
  writer_entry entry = directory_entry("d");
  entry.bytes = "x";
  return entry;
}

// Has bytes and a source file at once. "elsewhere" is not created by the test, yet the expected
// fault is invalid_entry and not read_failed, so the contradiction takes precedence over the
// missing file.
writer_entry data_given_twice() {
  writer_entry entry = file_entry("f", "x");
  entry.source_file = "elsewhere";
  return entry;
}

struct refusal_case {
  const char* name;
  writer_entry entry;
  std::uint8_t codeset;
  writer_fault fault;
  friend void PrintTo(const refusal_case& c, std::ostream* out) { *out << c.name; }
};

class WriterRefusal : public ::testing::TestWithParam<refusal_case> {};

// A good entry goes first, so the error has to pick out the second one. The entry is then checked
// again through validate_entry, which must refuse it without an archive being built.
TEST_P(WriterRefusal, NamesTheEntryItRefuses) {
  const refusal_case& c = GetParam();
  writer_options options;
  options.codeset = c.codeset;
  try {
    build_archive({file_entry("fine", "ok"), c.entry}, options);
    FAIL() << "the writer accepted the entry";
  } catch (const writer_error& error) {
    EXPECT_EQ(error.fault(), c.fault);
    if (c.fault == writer_fault::read_failed) {
      // What the system refused is named: the source file, and its error.
      EXPECT_EQ(error.subject(), c.entry.source_file);
      EXPECT_EQ(error.action(), "read");
      EXPECT_EQ(error.error_number(), ENOENT);
    } else {
      // The path is compared up to its first NUL because what() is a C string and ends there: for
      // a\0b the message need only start with "a".
      EXPECT_EQ(error.subject(), c.entry.path);
      EXPECT_TRUE(std::string_view(error.what()).starts_with(c.entry.path.c_str())) << error.what();
    }
  }
  EXPECT_THROW(validate_entry(c.entry, options), writer_error);
}

// The two sizes sit just past the limit of 65535. A name of 65512 bytes gives 24 + 65512 = 65536;
// a directory of 65508 makes a record of 65511, and with 24 and the name of one byte the header
// again reaches 65536.
INSTANTIATE_TEST_SUITE_P(
    Entries, WriterRefusal,
    ::testing::Values(
        // é has no Shift-JIS or EUC-JP form; the code page's best fit would be e.
        refusal_case{"NameOutsideShiftJis", file_entry("caf\xC3\xA9", ""), CODESET_NATIVE,
                     writer_fault::unrepresentable_text},
        refusal_case{"NameOutsideEucJp", file_entry("caf\xC3\xA9", ""), CODESET_EUCJP,
                     writer_fault::unrepresentable_text},
        refusal_case{"DirectoryOutsideShiftJis", file_entry("\xC3\xA9\\f", ""), CODESET_NATIVE,
                     writer_fault::unrepresentable_text},
        refusal_case{"TextOutsideShiftJis", file_entry("f", "").with_text("\xC3\xA9"), CODESET_NATIVE,
                     writer_fault::unrepresentable_text},
        refusal_case{"OutsideTheBasicPlaneInShiftJis", file_entry("\xF0\x9F\x98\x80", ""), CODESET_NATIVE,
                     writer_fault::unrepresentable_text},
        refusal_case{"BrokenUtf8InUcs4", file_entry("a\xFF", ""), CODESET_UCS4,
                     writer_fault::unrepresentable_text},
        // A NUL would read back as a separator.
        refusal_case{"NulInName", file_entry(std::string("a\0b", 3), ""), CODESET_UTF8,
                     writer_fault::unrepresentable_text},
        refusal_case{"HeaderOneByteTooLarge", file_entry(std::string(65512, 'n'), ""), CODESET_UTF8,
                     writer_fault::header_too_large},
        refusal_case{"DirectoryRecordTooLarge",
                     file_entry(std::string(65508, 'd') + "\\f", ""), CODESET_UTF8,
                     writer_fault::header_too_large},
        refusal_case{"EmptyPath", file_entry("", ""), CODESET_UTF8, writer_fault::invalid_entry},
        refusal_case{"PathEndingInSeparator", file_entry("a\\", ""), CODESET_UTF8,
                     writer_fault::invalid_entry},
        refusal_case{"DirectoryEndingInSeparator", directory_entry("a\\"), CODESET_UTF8,
                     writer_fault::invalid_entry},
        refusal_case{"DirectoryWithData", directory_with_data(), CODESET_UTF8,
                     writer_fault::invalid_entry},
        refusal_case{"DataGivenTwice", data_given_twice(),
                     CODESET_UTF8, writer_fault::invalid_entry},
        refusal_case{"MissingSourceFile", source_entry("f", "no such file here"),
                     CODESET_UTF8, writer_fault::read_failed}),
    case_name<refusal_case>);

// Entries are checked on several threads at once; the one refused is still
// the first in order, as with one thread.
TEST(Writer, RefusesTheFirstOfManyEntriesItRefusesWhateverTheThreads) {
  std::vector<writer_entry> entries;
  // Three blocks of trouble are placed far apart among 3000 entries, so that with several threads
  // a later one may well be met before the first.
  for (unsigned i = 0; i < 3000; ++i) {
    const std::string n = std::to_string(i);
    entries.push_back(file_entry("f" + n, "x"));
  }
  entries[2100].permissions = 01777;
  entries[1234].source_file = "missing-1234";
  // Left in place, the "x" would make this an entry with its data given twice, refused under its
  // path f1234 and not under the name of the missing file.
  entries[1234].bytes.clear();
  entries[2500].source_file = "missing-2500";
  entries[2500].bytes.clear();
  for (const unsigned threads : {1u, 2u, 8u}) {
    writer_options options;
    options.threads = threads;
    try {
      build_archive(entries, options);
      ADD_FAILURE() << threads << " threads: the writer accepted every entry";
    } catch (const writer_error& error) {
      EXPECT_EQ(error.subject(), "missing-1234") << threads << " threads";
    }
  }
}

// The largest name that fits: 24 + 65511 = 65535. One byte more is the case HeaderOneByteTooLarge
// above.
TEST(Writer, HeaderOfExactlySixteenBitsIsWritten) {
  const archive_image image = build_archive({file_entry(std::string(65511, 'n'), "")});
  EXPECT_EQ(image.entries[0].header_size, 0xFFFF);
  // Offset 14 is where the first entry starts, right after the archive header, and its first two
  // bytes are the header size.
  EXPECT_EQ(get_be16(image.bytes, 14), 0xFFFF);
}

// The list of entries is empty, so the refusal comes from the options alone. The loop runs over
// int so that a message prints a number and not a character.
TEST(Writer, RefusesACodeSetNoArchiveMayName) {
  for (const int codeset : {0, 3, 5, 16, 19, 255}) {
    writer_options options;
    options.codeset = static_cast<std::uint8_t>(codeset);
    EXPECT_EQ(fault_of({}, options), writer_fault::unsupported_codeset) << codeset;
  }
}

// The archive's own text goes through the same check as names do, even when there is no entry.
TEST(Writer, RefusesAnArchiveTextTheCodeSetCannotHold) {
  writer_options options;
  options.codeset = CODESET_NATIVE;
  options.archive_text = "\xC3\xA9";
  EXPECT_EQ(fault_of({}, options), writer_fault::unrepresentable_text);
}

// Gives its tests a directory on disk. googletest constructs a new fixture for each test, and with
// it a new directory, so the names found there are those the test itself caused.
class WriterFiles : public ::testing::Test {
 protected:
  // Returns the path in the form that entries and write_archive_file take.
  std::string write_source(const std::string& name, const std::string& bytes) {
    testing::write_file(dir_.path() / name, bytes);
    return dir_.internal(name);
  }
  std::vector<std::string> names_in_directory() const {
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(dir_.path())) {
      names.push_back(item.path().filename().string());
    }
    // directory_iterator gives names in no particular order; sorting lets the tests compare whole
    // lists.
    std::sort(names.begin(), names.end());
    return names;
  }

  testing::temp_dir dir_;
};

// One source compresses and is long enough to be streamed, the other is noise and small, so both
// methods and both ways of reading are compared with the same data given in memory.
TEST_F(WriterFiles, SourceFilesGiveTheBytesOfTheSameDataInMemory) {
  const std::string text = text_bytes(2500000);
  const std::string noise = random_bytes(40000, 4);
  const std::string text_path = write_source("text", text);
  const std::string noise_path = write_source("noise", noise);
  const archive_image from_disk =
      build_archive({source_entry("t", text_path), source_entry("n", noise_path)});
  const archive_image in_memory = build_archive({file_entry("t", text), file_entry("n", noise)});
  EXPECT_EQ(from_disk.entries[0].method, METHOD_VOR);
  EXPECT_EQ(from_disk.entries[1].method, METHOD_STORED);
  EXPECT_EQ(from_disk.bytes, in_memory.bytes);
}

// Sizes on either side of the moment between the check of the entries and the reading of their
// data.
struct change_case {
  const char* name;
  std::size_t size_when_looked_at;
  std::size_t size_when_read;
  friend void PrintTo(const change_case& c, std::ostream* out) { *out << c.name; }
};

// WriterFiles already derives from Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class WriterChangedSource : public WriterFiles, public ::testing::WithParamInterface<change_case> {};

// The data stored, with their sizes and CRC, are those read, whatever the
// file's size was when the entries were checked.
TEST_P(WriterChangedSource, StoresTheDataAsRead) {
  const change_case& c = GetParam();
  const std::string before = text_bytes(c.size_when_looked_at);
  const std::string after = text_bytes(c.size_when_read);
  // The second entry shows that whatever follows the changed file moves with the size really read.
  const archive_image expected = build_archive({file_entry("f", after), file_entry("g", "next")});
  for (const unsigned threads : {1u, 4u}) {
    // Written anew in each round, because the round before left the changed version in place.
    const std::string path = write_source("source", before);
    writer_options options;
    options.threads = threads;
    // The first report comes once every entry is checked and before any data are read.
    options.progress = [&](std::uint64_t done, std::uint64_t) {
      if (done == 0) testing::write_file(dir_.path() / "source", after);
    };
    const archive_image image = build_archive({source_entry("f", path), file_entry("g", "next")}, options);
    EXPECT_EQ(image.bytes, expected.bytes) << threads << " threads";
    EXPECT_EQ(image.entries[0].original_size, after.size()) << threads << " threads";
  }
}

// The changes cross the limit between small and large both ways, so a file may be checked as one
// kind and turn out to be the other when read. The remaining ones change the size but stay on one
// side.
INSTANTIATE_TEST_SUITE_P(
    Changes, WriterChangedSource,
    ::testing::Values(change_case{"SmallGrowsSmall", 100, 5000},
                      change_case{"SmallGrowsLarge", 100, 3000000},
                      change_case{"SmallShrinks", 5000, 10},
                      change_case{"LargeShrinksSmall", 3000000, 100},
                      change_case{"LargeGrows", 2000000, 3000000}),
    case_name<change_case>);

// The list of names shows that whatever the writer used on the way to the finished file is gone at
// the end.
TEST_F(WriterFiles, ArchiveFileHoldsTheImageAndNothingElseIsLeft) {
  const std::vector<writer_entry> entries{file_entry("a", text_bytes(10000)),
                                          directory_entry("d")};
  const written_archive written = write_archive_file(dir_.internal("out.vorn"), entries);
  const archive_image image = build_archive(entries);
  EXPECT_EQ(testing::read_file(dir_.path() / "out.vorn"), image.bytes);
  EXPECT_EQ(written.entries.size(), 2u);
  EXPECT_EQ(written.entries[1].header_pos, image.entries[1].header_pos);
  EXPECT_EQ(names_in_directory(), std::vector<std::string>{"out.vorn"});
}

// Looks at the finished result: the new archive has replaced the old contents entirely, and no
// second file remains. WriterFileFailure covers a write that breaks off.
TEST_F(WriterFiles, ReplacesAnExistingFileOnlyWhenComplete) {
  write_source("out.vorn", "old contents");
  write_archive_file(dir_.internal("out.vorn"), {file_entry("a", "new")});
  EXPECT_EQ(testing::read_file(dir_.path() / "out.vorn"), build_archive({file_entry("a", "new")}).bytes);
  EXPECT_EQ(names_in_directory(), std::vector<std::string>{"out.vorn"});
}

// The two flags are independent, and the suite below runs their four combinations.
struct failure_case {
  const char* name;
  bool destination_exists;
  bool fail_while_writing;  // else a refusal before writing
  friend void PrintTo(const failure_case& c, std::ostream* out) { *out << c.name; }
};

class WriterFileFailure : public WriterFiles, public ::testing::WithParamInterface<failure_case> {};

// The first entry is large, so that a report with done above 0 arrives while its data are being
// written.
TEST_P(WriterFileFailure, LeavesTheDestinationAsItWasAndNoTemporaryFile) {
  const failure_case& c = GetParam();
  if (c.destination_exists) write_source("out.vorn", "old contents");
  std::vector<writer_entry> entries{file_entry("a", text_bytes(3000000))};
  writer_options options;
  if (c.fail_while_writing) {
    // Stands for any failure once data are flowing: a full disk, a read error.
    options.progress = [](std::uint64_t done, std::uint64_t) {
      // The report with done at 0 passes; the exception thrown at a later one has to travel out of
      // write_archive_file, which must clean up on its way.
      if (done > 0) throw std::runtime_error("interrupted");
    };
  } else {
    // A missing source is found when the entries are checked, so this failure comes before any
    // data are written, although the entry is the second.
    entries.push_back(source_entry("b", dir_.internal("missing")));
  }
  try {
    write_archive_file(dir_.internal("out.vorn"), entries, options);
    // Records the failure and returns; it does not throw, so the handler below does not hide it.
    FAIL() << "the write succeeded";
  } catch (const std::exception&) {
  }
  // An old archive must keep its contents, and where there was none the directory must be empty
  // again.
  if (c.destination_exists) {
    EXPECT_EQ(testing::read_file(dir_.path() / "out.vorn"), "old contents");
    EXPECT_EQ(names_in_directory(), std::vector<std::string>{"out.vorn"});
  } else {
    EXPECT_EQ(names_in_directory(), std::vector<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Failures, WriterFileFailure,
    ::testing::Values(failure_case{"RefusalWithoutDestination", false, false},
                      failure_case{"RefusalOverDestination", true, false},
                      failure_case{"WriteFailureWithoutDestination", false, true},
                      failure_case{"WriteFailureOverDestination", true, true}),
    case_name<failure_case>);

// Sizes are stored in 32 bits, so 4294967295 is the largest that fits and 2^32 is one too many.
TEST_F(WriterFiles, RefusesASourceOfFourGibibytesWithoutReadingIt) {
  const auto path = dir_.path() / "huge";
  // resize_file needs a file that exists, so an empty one is made first.
  testing::write_file(path, "");
  std::filesystem::resize_file(path, std::uint64_t{1} << 32);  // sparse: nothing to read
  const writer_entry entry = source_entry("huge", dir_.internal("huge"));
  try {
    validate_entry(entry, {});
    FAIL() << "a 4 GiB source was accepted";
  } catch (const writer_error& error) {
    EXPECT_EQ(error.fault(), writer_fault::size_too_large);
    // The subject is the entry's path, not the longer path of the source file, which is named when
    // reading fails.
    EXPECT_EQ(error.subject(), "huge");
  }
  // One byte less is accepted with the same entry object: the size is looked up again at each
  // check and is not kept in the entry.
  std::filesystem::resize_file(path, (std::uint64_t{1} << 32) - 1);
  EXPECT_NO_THROW(validate_entry(entry, {}));
}

}  // namespace
}  // namespace vorn
