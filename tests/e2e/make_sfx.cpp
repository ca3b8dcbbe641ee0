// Makes a self-extractor for the end-to-end tests from a fixture description
// on standard input, with the stub under test:
//
//   make_sfx STUB OUTPUT [zstd] < description
//
// With zstd, what the description compresses with VOR (method vor or
// smallest) is compressed with zstd instead, as vorn does by default:
// method 7, the entries naming a dictionary trained on the archive's files
// where those teach one, and stored where the data do not shrink.
//
// The description is a list of lines, each a keyword and fields separated by
// spaces; '#' starts a comment line. Texts (paths, data) are UTF-8 with '\'
// between components, percent-encoded where needed: %XX stands for the byte
// XX, so a space is %20 and a '%' is %25.
//
//   codeset N            texts in code set N (1, 2, 17 or 18); default 1
//   layout legacy        the legacy layout (names in Shift-JIS, data stored)
//   method M             the method of every entry: stored, vor or smallest
//   stub_crc wrong       the stub's CRC-32 does not match the stub
//   run COMMAND          the command to run after extracting (percent-encoded)
//   temporary            ... in a temporary directory, unless one is named
//   file PATH [KEY=VALUE...]
//   dir PATH [KEY=VALUE...]
//   link PATH [KEY=VALUE...]   a symbolic link, its target the data
//
// Keys of an entry:
//   mtime=N              seconds since 1970; 2147483648 and more wrap negative
//   data=TEXT            the data; random=N, N incompressible bytes; repeat=N,
//                        N bytes of a repeating text
//   method=M             this entry's method
//   original_size=N, compressed_size=N
//                        header values that differ from the data (listing)
//   crc=wrong            a CRC-32 that does not match the data
//   damage=N             the data byte at offset N inverted
//   text_length=N        a text record of N bytes in the entry header
//
// The current layout is made by the archive writer and then patched; the
// legacy layout by the byte builder of the tests.

#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "archive/reading/legacy_layout.hpp"
#include "archive/writing/header_encoding.hpp"
#include "archive/writing/sfx_assembly.hpp"
#include "archive/writing/writer.hpp"
#include "codec/crc32.hpp"
#include "platform/paths.hpp"
#include "platform/text.hpp"
#include "tests/support/image_edit.hpp"
#include "tests/support/legacy_builder.hpp"

namespace vorn {
namespace {

struct fixture_entry {
  writer_entry entry;
  std::optional<std::uint32_t> original_size;
  std::optional<std::uint32_t> compressed_size;
  bool wrong_crc = false;
  std::optional<std::size_t> damage;
};

struct fixture {
  writer_options options;
  bool legacy = false;
  bool wrong_stub_crc = false;
  std::vector<fixture_entry> entries;
};

[[noreturn]] void fail(const std::string& why) { throw std::runtime_error(why); }

std::string percent_decoded(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size()) fail("cut short: " + text);
    out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
    i += 2;
  }
  return out;
}

std::uint32_t number(const std::string& text) {
  return static_cast<std::uint32_t>(std::stoull(text, nullptr, 0));
}

// Set by the argument zstd.
bool compress_with_zstd = false;

method_policy method_named(const std::string& name) {
  if (name == "stored") return method_policy::stored;
  if (name == "vor") return compress_with_zstd ? method_policy::smallest : method_policy::vor;
  if (name == "smallest") return method_policy::smallest;
  fail("no method " + name);
}

// Deterministic on every platform, unlike the standard distributions.
std::string random_bytes(std::size_t count) {
  std::string out(count, '\0');
  std::uint32_t state = 2463534242u;
  for (char& byte : out) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    byte = static_cast<char>(state >> 24);
  }
  return out;
}

std::string repeated_text(std::size_t count) {
  static const std::string line = "The quick brown fox jumps over the lazy dog. 0123456789\n";
  std::string out;
  while (out.size() < count) out += line;
  out.resize(count);
  return out;
}

void apply_key(fixture_entry& item, const std::string& key, const std::string& value) {
  writer_entry& entry = item.entry;
  if (key == "mtime") {
    entry.mtime = static_cast<std::int32_t>(number(value));
  } else if (key == "data") {
    entry.bytes = percent_decoded(value);
  } else if (key == "random") {
    entry.bytes = random_bytes(number(value));
  } else if (key == "repeat") {
    entry.bytes = repeated_text(number(value));
  } else if (key == "method") {
    entry.method = method_named(value);
  } else if (key == "original_size") {
    item.original_size = number(value);
  } else if (key == "compressed_size") {
    item.compressed_size = number(value);
  } else if (key == "crc" && value == "wrong") {
    item.wrong_crc = true;
  } else if (key == "damage") {
    item.damage = number(value);
  } else if (key == "text_length") {
    entry.text = std::string(number(value), 't');
  } else {
    fail("no key " + key + "=" + value);
  }
}

fixture read_fixture(std::istream& in) {
  fixture result;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string keyword;
    if (!(fields >> keyword) || keyword[0] == '#') continue;
    std::string value;
    if (keyword == "codeset" && fields >> value) {
      result.options.codeset = static_cast<std::uint8_t>(number(value));
    } else if (keyword == "layout" && fields >> value && value == "legacy") {
      result.legacy = true;
    } else if (keyword == "method" && fields >> value) {
      result.options.method = method_named(value);
    } else if (keyword == "stub_crc" && fields >> value && value == "wrong") {
      result.wrong_stub_crc = true;
    } else if (keyword == "run" && fields >> value) {
      result.options.run_command = percent_decoded(value);
    } else if (keyword == "temporary") {
      result.options.run_in_temporary = true;
    } else if ((keyword == "file" || keyword == "dir" || keyword == "link") && fields >> value) {
      fixture_entry item;
      item.entry.path = percent_decoded(value);
      item.entry.is_dir = keyword == "dir";
      item.entry.is_link = keyword == "link";
      std::string pair;
      while (fields >> pair) {
        const auto equals = pair.find('=');
        if (equals == std::string::npos) fail("no value in " + pair);
        apply_key(item, pair.substr(0, equals), pair.substr(equals + 1));
      }
      result.entries.push_back(item);
    } else {
      fail("cannot read the line: " + line);
    }
  }
  return result;
}

std::string current_sfx(const std::string& stub, const fixture& description) {
  std::vector<writer_entry> entries;
  for (const fixture_entry& item : description.entries) entries.push_back(item.entry);
  writer_options options = description.options;
  if (compress_with_zstd) options.compression = METHOD_ZSTD;
  archive_image image = build_sfx(stub, entries, options);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const fixture_entry& item = description.entries[i];
    const entry_record& written = image.entries[i];
    if (item.original_size) {
      testing::set_be32(image.bytes, testing::field_at(written, ENTRY_ORIGINAL_SIZE_OFFSET),
                        *item.original_size);
    }
    if (item.compressed_size) {
      testing::set_be32(image.bytes, testing::field_at(written, ENTRY_COMPRESSED_SIZE_OFFSET),
                        *item.compressed_size);
    }
    if (item.wrong_crc) {
      testing::set_be32(image.bytes, testing::field_at(written, ENTRY_CRC_OFFSET), ~written.crc);
    }
    if (item.damage) {
      const std::size_t data = testing::field_at(written, written.header_size);
      testing::increment_byte(image.bytes, data + *item.damage, 0x55);
    }
  }
  return image.bytes;
}

// The directory's components in Shift-JIS, separated by 0x01: converted one
// by one, since 0x5C is also the second byte of many characters.
testing::legacy_record legacy_dir_record(const std::string& dir) {
  testing::legacy_record record{LEGACY_EXT_DIR, {}};
  std::string rest = dir;
  for (;;) {
    const auto separator = rest.find('\\');
    std::string component;
    utf8_to_codeset(CODESET_NATIVE, rest.substr(0, separator), component);
    record.payload += component;
    if (separator == std::string::npos) break;
    record.payload += '\x01';
    rest.erase(0, separator + 1);
  }
  record.payload += '\0';
  return record;
}

std::string legacy_sfx(const std::string& stub, const fixture& description) {
  std::vector<testing::legacy_entry> entries;
  for (const fixture_entry& item : description.entries) {
    if (item.entry.method && *item.entry.method != method_policy::stored) {
      fail("legacy entries are stored");
    }
    testing::legacy_entry entry;
    entry.data = item.entry.bytes;
    entry.mtime = item.entry.mtime;
    entry.original_size = item.original_size;
    entry.compressed_size = item.compressed_size;
    std::string name;
    utf8_to_codeset(CODESET_NATIVE, path_basename(item.entry.path), name);
    const std::string dir = path_dirname(item.entry.path);
    if (!dir.empty()) entry.records.push_back(legacy_dir_record(dir));
    entry.records.push_back(item.entry.is_dir ? testing::legacy_dir_name(name)
                                              : testing::legacy_file_name(name));
    if (item.wrong_crc) {
      entry.crc = ~crc32_of(entry.data.data(), static_cast<std::uint32_t>(entry.data.size()));
    }
    if (item.damage) entry.data.at(*item.damage) = static_cast<char>(entry.data[*item.damage] ^ 0x55);
    entries.push_back(entry);
  }
  return assemble_sfx(stub, testing::legacy_archive(entries));
}

std::string whole_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fail(std::string("cannot read ") + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace
}  // namespace vorn

int main(int argc, char** argv) {
  using namespace vorn;
  if (argc != 3 && !(argc == 4 && std::string(argv[3]) == "zstd")) {
    std::fputs("usage: make_sfx STUB OUTPUT [zstd] < description\n", stderr);
    return 2;
  }
  compress_with_zstd = argc == 4;
  try {
    const std::string stub = whole_file(argv[1]);
    const fixture description = read_fixture(std::cin);
    std::string sfx = description.legacy ? legacy_sfx(stub, description)
                                         : current_sfx(stub, description);
    if (description.wrong_stub_crc) {
      // The stored CRC-32 stands in the four bytes in front of the archive.
      testing::increment_byte(sfx, stub.size() + 3, 1);
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(sfx.data(), static_cast<std::streamsize>(sfx.size()));
    if (!out) fail(std::string("cannot write ") + argv[2]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "make_sfx: %s\n", error.what());
    return 2;
  }
  return 0;
}
