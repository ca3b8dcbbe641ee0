// Writes the seed inputs of every fuzz target into fuzz/corpus/<target>/,
// made by our own encoder and writer, so that fuzzing starts from inputs
// that reach deep into each reader:
//
//   make_seeds <corpus directory>
//
// The seeds are committed with the inputs fuzzing added; run this again
// after a change to a format and commit what changed.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "archive/writing/header_encoding.hpp"
#include "archive/writing/sfx_assembly.hpp"
#include "archive/writing/writer.hpp"
#include "codec/crc32.hpp"
#include "codec/vor_encoder.hpp"
#include "codec/zstd_decoder.hpp"
#include "codec/zstd_encoder.hpp"
#include "codec/zstd_training.hpp"
#include "platform/text.hpp"
#include "tests/support/image_edit.hpp"
#include "tests/support/legacy_builder.hpp"
#include "tests/support/pe_builder.hpp"

namespace vorn {
namespace {

namespace fs = std::filesystem;

void write_seed(const fs::path& corpus, const std::string& target, const std::string& name,
                const std::string& bytes) {
  const fs::path folder = corpus / target;
  fs::create_directories(folder);
  std::ofstream out(folder / ("seed-" + name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string as_string(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

std::string vor_stream(const std::string& data) {
  std::vector<std::uint8_t> stream;
  vor_encode(std::vector<std::uint8_t>(data.begin(), data.end()), stream);
  return as_string(stream);
}

std::string repeated(const std::string& piece, std::size_t size) {
  std::string out;
  while (out.size() < size) out += piece;
  out.resize(size);
  return out;
}

// Bytes that do not compress: a fixed generator, so every run writes the same.
std::string noise(std::size_t size) {
  std::string out;
  std::uint32_t state = 0x2545F491u;
  for (std::size_t i = 0; i < size; ++i) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    out.push_back(static_cast<char>(state));
  }
  return out;
}

// Plain data of several kinds: text, runs, repeats with gaps, noise.
struct sample {
  const char* name;
  std::string bytes;
};

std::vector<sample> samples() {
  const std::string text =
      "A self-extractor: one executable, a small stub program with an archive\n"
      "appended. Run from a console it finds its own archive, checks the stub,\n"
      "and extracts, lists or tests every entry.\n";
  return {
      {"text", text},
      {"run", std::string(300, 'a')},
      {"long-copy", repeated("abc", 200)},
      {"pairs", repeated("aabbccddaabbccdd", 120)},
      {"noise", noise(200)},
      {"text-then-noise", text + noise(100) + text},
  };
}

void write_codec_seeds(const fs::path& corpus) {
  for (const sample& s : samples()) {
    write_seed(corpus, "vor_round_trip", s.name, s.bytes);
    write_seed(corpus, "vor_decoder", s.name, vor_stream(s.bytes));
  }
  // Two blocks, the first one whole.
  const std::string two_blocks = repeated("block boundary ", 32768 + 100);
  write_seed(corpus, "vor_decoder", "two-blocks", vor_stream(two_blocks));
  // A stored block among compressed ones.
  write_seed(corpus, "vor_decoder", "stored-block",
             vor_stream("ab") + vor_stream(noise(40)) + vor_stream(repeated("xyz", 90)));
}

void write_text_seeds(const fs::path& corpus) {
  const std::string name = "d\xC3\xA9j\xC3\xA0 \xE3\x81\x82\xE3\x81\x84 \xF0\x9F\x98\x80 \xEF\xBB\xBF";
  write_seed(corpus, "text", "utf8", name);
  std::string native;
  utf8_to_codeset(CODESET_NATIVE, name, native);
  write_seed(corpus, "text", "native", native + "\x82\xA0\x82\x20\x82");
  std::string eucjp;
  utf8_to_codeset(CODESET_EUCJP, name, eucjp);
  write_seed(corpus, "text", "eucjp", eucjp + "\x8F\xB0\xA1\x8E\xB1");
  // UTF-16 and UCS-4, big-endian, with surrogates alone and in pairs.
  write_seed(corpus, "text", "units", std::string("\xD8\x3D\xDE\x00\x00\x41\xDC\x00\xD8\x00", 10));
  write_seed(corpus, "text", "values", std::string("\x03\xFF\xFF\xFF\x7F\xFF\xFF\xFF\x80\x00\x00\x00", 12));
  write_seed(corpus, "text", "broken-utf8", "\xE3\x41\xFF\xFE\xFD\xBF\xBF\xBF\xBF\xBF\xE3\x81");
}

// A stand-in for the stub: what matters to the reader is its length and its
// CRC, and a short one keeps the seeds small.
const std::string STUB = "MZ stub of the seeds" + std::string(44, '\x90');

// Entries of every kind the current layout holds: stored and VOR data, a
// directory, a nested file with all optional fields, an empty file, a link.
std::vector<writer_entry> every_kind(const std::string& nested_name) {
  const std::string text = samples()[0].bytes;
  return {
      file_entry("readme.txt", text, 1000000000).with_method(method_policy::vor).with_permissions(0755),
      file_entry("noise.bin", noise(40), 1000000001).with_method(method_policy::stored),
      directory_entry("docs", 1000000002).with_permissions(0700),
      file_entry("docs\\" + nested_name, repeated("abc", 90), 1000000003)
          .with_ctime(999999999)
          .with_atime(1000000004)
          .with_attributes(0x21)
          .with_text("entry text"),
      file_entry("empty", "", 0),
      link_entry("docs\\link", nested_name, 1000000005),
  };
}

// Legacy entries: VOR (letter E), stored (N), a directory and a nested file.
std::string legacy_archive_bytes() {
  const std::string text = samples()[0].bytes;
  testing::legacy_entry compressed = testing::legacy_file("readme.txt", vor_stream(text));
  compressed.method_letter = 'E';
  compressed.original_size = static_cast<std::uint32_t>(text.size());
  compressed.crc = crc32_of(text.data(), static_cast<std::uint32_t>(text.size()));
  testing::legacy_entry nested = testing::legacy_file("\x82\xA0.txt", "nested data");
  nested.records.push_back(testing::legacy_dir("docs\\sub"));
  nested.records.push_back(testing::legacy_text("entry text"));
  return testing::legacy_archive(
      {compressed, testing::legacy_file("plain.txt", "stored data"),
       testing::legacy_directory("docs"), nested});
}

void write_archive_seeds(const fs::path& corpus, const std::string& target) {
  const std::string nested = "\xE3\x81\x82.txt";  // a name beyond ASCII
  for (const std::uint8_t codeset : {CODESET_UTF8, CODESET_UCS4, CODESET_NATIVE, CODESET_EUCJP}) {
    writer_options options;
    options.codeset = codeset;
    options.archive_text = "archive text";
    options.run_command = "sh install.sh \"$@\"";
    options.run_in_temporary = codeset == CODESET_UTF8;
    write_seed(corpus, target, "sfx-codeset-" + std::to_string(codeset),
               build_sfx(STUB, every_kind(nested), options).bytes);
  }
  write_seed(corpus, target, "plain-archive", build_archive(every_kind(nested)).bytes);
  // The highest level's groups: small files as slices of one frame.
  writer_options grouped;
  grouped.compression = METHOD_ZSTD;
  grouped.zstd = zstd_level(9);
  grouped.zstd.level = 3;
  write_seed(corpus, target, "sfx-groups", build_sfx(STUB, every_kind(nested), grouped).bytes);
  write_seed(corpus, target, "sfx-empty", build_sfx(STUB, {}).bytes);
  // A Windows stub's headers, signed: padding and a table behind the trailer.
  const testing::pe_stub_shape shape{false, 0x40, 0, 512};
  std::string signed_sfx = build_sfx(testing::pe_stub(shape), every_kind(nested)).bytes;
  testing::sign_pe_image(signed_sfx, shape, std::string(16, 'T'));
  write_seed(corpus, target, "sfx-signed", signed_sfx);

  const std::string legacy = legacy_archive_bytes();
  write_seed(corpus, target, "legacy-plain", legacy);
  write_seed(corpus, target, "legacy-sfx", assemble_sfx(STUB, legacy));
  write_seed(corpus, target, "legacy-prefixed",
             testing::prefixed_legacy_sfx(STUB, 5, legacy, testing::byte_order::big_endian).bytes);
  write_seed(corpus, target, "legacy-prefixed-reversed",
             testing::prefixed_legacy_sfx(STUB, 5, legacy, testing::byte_order::little_endian).bytes);
}

// For the extraction target, whose target directory holds a link to a
// directory beside it ("link"), a link to a file there ("file-link") and an
// old file ("old.txt"): entries that aim at each, and names that climb out.
void write_hostile_seeds(const fs::path& corpus) {
  archive_image image = build_sfx(STUB, {
      file_entry("link\\evil.txt", "through the directory link"),
      file_entry("file-link", "over the file link"),
      file_entry("old.txt", "new bytes that fail their check"),
      file_entry("..\\outside\\evil.txt", "climbing out"),
      file_entry("chkspc0", "a probe name"),
      directory_entry("link\\sub"),
  });
  const entry_record& old_file = image.entries[2];
  testing::set_be32(image.bytes, testing::field_at(old_file, ENTRY_CRC_OFFSET), ~old_file.crc);
  write_seed(corpus, "extract", "hostile", image.bytes);
  const writer_entry deeper =
      file_entry("link\\a\\b.txt", repeated("ab", 100)).with_method(method_policy::vor);
  write_seed(corpus, "extract", "into-link", build_sfx(STUB, {deeper}).bytes);
  write_seed(corpus, "extract", "link-entries",
             build_sfx(STUB, {file_entry("a.txt", "a"), link_entry("l", "a.txt"),
                              link_entry("d\\up", "../a.txt"), link_entry("old.txt", "a.txt"),
                              link_entry("file-link", "l"), link_entry("escape", "../outside"),
                              link_entry("absolute", "/etc/passwd")})
                 .bytes);
}

void write_command_line_seeds(const fs::path& corpus) {
  for (const char* argument :
       {"", "x", "ewqyf", "EW=out", "ew=a=b", "lv", "tqf", "w=out", "lq", "enq", "ln"}) {
    write_seed(corpus, "command_line", argument[0] == '\0' ? "empty" : argument, argument);
  }
}

}  // namespace
}  // namespace vorn

namespace vorn {
namespace {

// Inputs of zstd_decoder: [u16 dictionary length][dictionary][u32 declared
// size][frames].
std::string zstd_input(const std::string& dictionary, std::uint32_t declared, const std::string& frames) {
  std::string input;
  input.push_back(static_cast<char>(dictionary.size() >> 8));
  input.push_back(static_cast<char>(dictionary.size() & 0xFF));
  input += dictionary;
  for (int shift = 24; shift >= 0; shift -= 8) input.push_back(static_cast<char>(declared >> shift));
  return input + frames;
}

void write_zstd_seeds(const std::filesystem::path& corpus) {
  zstd_samples samples;
  for (int i = 0; i < 64; ++i) {
    const std::string sample = "#include <header" + std::to_string(i % 7) + ".h>\n" +
                               repeated("int function_" + std::to_string(i) + "(void);\n", 200);
    samples.bytes += sample;
    samples.sizes.push_back(sample.size());
  }
  const std::string dictionary = train_zstd_dictionary(samples, 8192, ZSTD_FIRST_DICTIONARY_ID, 6);
  const std::string data = "#include <header3.h>\n" + repeated("int function_9(void);\n", 900);
  const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
  const zstd_encoding_dictionary prepared(dictionary, 6);
  std::vector<std::uint8_t> with_dictionary, alone;
  zstd_encoder(6).encode(bytes, &prepared, with_dictionary);
  zstd_encoder(6).encode(bytes, nullptr, alone);
  const auto size = static_cast<std::uint32_t>(data.size());
  write_seed(corpus, "zstd_decoder", "dictionary", zstd_input(dictionary, size, as_string(with_dictionary)));
  write_seed(corpus, "zstd_decoder", "alone", zstd_input("", size, as_string(alone)));
  write_seed(corpus, "zstd_decoder", "two-frames",
             zstd_input(dictionary, 2 * size, as_string(alone) + as_string(with_dictionary)));
  std::string damaged = dictionary;
  damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x40);
  write_seed(corpus, "zstd_decoder", "damaged-dictionary",
             zstd_input(damaged, size, as_string(with_dictionary)));
  std::string wrong_id = dictionary;
  wrong_id[4] = static_cast<char>(wrong_id[4] ^ 1);
  write_seed(corpus, "zstd_decoder", "dictionary-of-another-id",
             zstd_input(wrong_id, size, as_string(with_dictionary)));
  std::vector<std::uint8_t> filtered;
  zstd_encoder(6).encode(bytes, nullptr, filtered, true);
  write_seed(corpus, "zstd_decoder", "x86-filtered", zstd_input("", size, as_string(filtered)));
  write_seed(corpus, "zstd_decoder", "x86-mark-alone",
             zstd_input("", size, as_string(alone) + as_string(filtered).substr(0, sizeof ZSTD_X86_MARK)));
  write_seed(corpus, "zstd_decoder", "declared-smaller", zstd_input("", size - 1, as_string(alone)));
  write_seed(corpus, "zstd_decoder", "declared-larger", zstd_input("", size + 1000, as_string(alone)));
  std::vector<std::uint8_t> large;
  zstd_encoder(3).encode(std::span(reinterpret_cast<const std::uint8_t*>(data.data()), 40000), nullptr, large);
  write_seed(corpus, "zstd_decoder", "cut-short", zstd_input("", 40000, as_string(large).substr(0, 30)));
}

}  // namespace
}  // namespace vorn

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds <corpus directory>\n");
    return 2;
  }
  const std::filesystem::path corpus = argv[1];
  vorn::write_codec_seeds(corpus);
  vorn::write_text_seeds(corpus);
  vorn::write_archive_seeds(corpus, "archive_open");
  vorn::write_archive_seeds(corpus, "extract");
  vorn::write_hostile_seeds(corpus);
  vorn::write_command_line_seeds(corpus);
  vorn::write_zstd_seeds(corpus);
  return 0;
}
