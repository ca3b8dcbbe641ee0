#include "codec/zstd_decoder.hpp"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "codec/result_code.hpp"
#include "codec/zstd_encoder.hpp"
#include "codec/zstd_training.hpp"
#include "tests/support/memory_transfer.hpp"

namespace vorn {
namespace {

std::span<const std::uint8_t> bytes_of(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string lines(int first, int count) {
  std::string text;
  for (int i = first; i < first + count; ++i) text += "static int value_" + std::to_string(i % 50) + " = " + std::to_string(i) + ";\n";
  return text;
}

// A dictionary trained on files alike, and the id it carries.
std::string trained_dictionary() {
  zstd_samples samples;
  for (int file = 0; file < 40; ++file) {
    const std::string text = lines(file * 13, 120);
    samples.bytes += text;
    samples.sizes.push_back(text.size());
  }
  return train_zstd_dictionary(samples, 16384, ZSTD_FIRST_DICTIONARY_ID, 6);
}

struct fixed_lookup final : dictionary_lookup {
  const zstd_dictionary* dictionary = nullptr;
  const zstd_dictionary* find(std::uint32_t id) override {
    return id == ZSTD_FIRST_DICTIONARY_ID ? dictionary : nullptr;
  }
};

struct decoded {
  int result;
  std::string output;
  std::size_t writes;
  bool wrong_size;
};

decoded decode(const std::vector<std::uint8_t>& frames, std::uint64_t declared,
               const zstd_dictionary* dictionary = nullptr, std::uint32_t read_limit = 1u << 30) {
  fixed_lookup lookup;
  lookup.dictionary = dictionary;
  testing::memory_transfer transfer(frames);
  transfer.read_limit = read_limit;
  transfer.context.output_limit = declared;
  transfer.output_limit = static_cast<std::size_t>(declared);
  transfer.context.dictionaries = &lookup;
  const int result = transfer.run(ZSTD_OPS);
  return {result, std::string(transfer.output.begin(), transfer.output.end()), transfer.write_lengths.size(),
          transfer.context.wrong_size};
}

std::vector<std::uint8_t> encode(const std::string& data, const zstd_encoding_dictionary* dictionary = nullptr) {
  std::vector<std::uint8_t> frames;
  zstd_encoder(6).encode(bytes_of(data), dictionary, frames);
  return frames;
}

TEST(ZstdDecoder, FramesAloneAndWithTheirDictionaryDecodeWhateverTheReadsGive) {
  const std::string dictionary_bytes = trained_dictionary();
  ASSERT_FALSE(dictionary_bytes.empty());
  const zstd_encoding_dictionary for_encoding(dictionary_bytes, 6);
  const std::unique_ptr<zstd_dictionary> dictionary =
      zstd_dictionary::load(dictionary_bytes, ZSTD_FIRST_DICTIONARY_ID);
  ASSERT_NE(dictionary, nullptr);
  // Three frames: 1 MiB, 1 MiB and the rest.
  const std::string large = lines(7, 80000).substr(0, 2 * ZSTD_FRAME_SIZE + 1234);
  for (const std::string& data : {std::string("x"), lines(3, 100), large}) {
    for (const bool with_dictionary : {false, true}) {
      const std::vector<std::uint8_t> frames = encode(data, with_dictionary ? &for_encoding : nullptr);
      for (const std::uint32_t read_limit : {1u << 30, 7u}) {
        const decoded got = decode(frames, data.size(), dictionary.get(), read_limit);
        EXPECT_EQ(got.result, OK) << data.size() << " " << with_dictionary << " " << read_limit;
        EXPECT_EQ(got.output, data);
      }
    }
  }
  EXPECT_LT(encode(lines(3, 100), &for_encoding).size(), encode(lines(3, 100)).size());
}

TEST(ZstdDecoder, RefusesWhatItCannotTakeBeforeWritingPastIt) {
  const std::string dictionary_bytes = trained_dictionary();
  const zstd_encoding_dictionary for_encoding(dictionary_bytes, 6);
  const std::string data = lines(11, 400);
  const std::vector<std::uint8_t> alone = encode(data);
  const std::vector<std::uint8_t> named = encode(data, &for_encoding);

  // A frame that says more than the entry has left is not decoded at all,
  // and refused as a write past the entry's size is.
  decoded got = decode(alone, data.size() - 1);
  EXPECT_EQ(got.result, ERR_DISK_FULL);
  EXPECT_TRUE(got.wrong_size);
  EXPECT_EQ(got.writes, 0u);
  // Its dictionary missing, or one of another id offered.
  EXPECT_EQ(decode(named, data.size()).result, ERR_CORRUPT);
  std::string other_id = dictionary_bytes;
  other_id[4] = static_cast<char>(other_id[4] ^ 1);
  EXPECT_EQ(zstd_dictionary::load(other_id, ZSTD_FIRST_DICTIONARY_ID), nullptr);
  EXPECT_EQ(zstd_dictionary::load(std::string(ZSTD_DICTIONARY_LIMIT + 1, 'd'), ZSTD_FIRST_DICTIONARY_ID),
            nullptr);
  // Cut short, inside a header or inside a block.
  for (const std::size_t kept : {std::size_t{3}, alone.size() - 1}) {
    const std::vector<std::uint8_t> cut(alone.begin(), alone.begin() + static_cast<std::ptrdiff_t>(kept));
    EXPECT_EQ(decode(cut, data.size()).result, ERR_CORRUPT) << kept;
  }
  // Not a frame: a damaged magic.
  std::vector<std::uint8_t> damaged = alone;
  damaged[0] ^= 0xFF;
  EXPECT_EQ(decode(damaged, data.size()).result, ERR_UNKNOWN);
  // Magic, no size, a window of 2^24 bytes (exponent 14): above the limit.
  const std::vector<std::uint8_t> wide = {0x28, 0xB5, 0x2F, 0xFD, 0x00, 14 << 3, 0x01, 0x00, 0x00};
  EXPECT_EQ(decode(wide, 1u << 30).result, ERR_NOT_SUPPORTED);
  // A window of 1 MiB, and 9 MiB of content: more than one frame may hold.
  const std::vector<std::uint8_t> long_frame = {0x28, 0xB5, 0x2F, 0xFD, 0x80, 10 << 3, 0x00, 0x00, 0x90, 0x00};
  EXPECT_EQ(decode(long_frame, 1u << 30).result, ERR_NOT_SUPPORTED);
  // One byte of content after 40 empty blocks: more bytes than such a
  // frame may take, although zstd would decode it.
  std::vector<std::uint8_t> padded = {0x28, 0xB5, 0x2F, 0xFD, 0x20, 0x01};
  for (int block = 0; block < 40; ++block) padded.insert(padded.end(), {0x00, 0x00, 0x00});
  padded.insert(padded.end(), {0x09, 0x00, 0x00, 'x'});  // the last block: raw, one byte
  EXPECT_EQ(decode(padded, 1).result, ERR_UNKNOWN);
  const std::vector<std::uint8_t> unpadded = {0x28, 0xB5, 0x2F, 0xFD, 0x20, 0x01, 0x09, 0x00, 0x00, 'x'};
  EXPECT_EQ(decode(unpadded, 1).output, "x");
}

TEST(ZstdDecoder, NoDataDecodeToNothing) {
  EXPECT_EQ(decode({}, 0).result, OK);
  EXPECT_EQ(zstd_most_decoded_size(0), 0u);
  EXPECT_GE(zstd_most_decoded_size(12), std::uint64_t{ZSTD_FRAME_SIZE} / 8);
}

// A frame of x86 code is filtered before it is encoded, with a mark before
// it; decoding undoes the filter, frame by frame.
TEST(ZstdDecoder, FramesAfterTheX86MarkComeBackUnfiltered) {
  std::string code;
  for (int i = 0; code.size() < (3u << 19); ++i) {
    code += '\xE8';
    const std::uint32_t offset = static_cast<std::uint32_t>(-static_cast<int>(code.size()) - 4 + (i % 5) * 64);
    for (int b = 0; b < 4; ++b) code += static_cast<char>(offset >> (8 * b));
    code += lines(i, 1);
  }
  std::vector<std::uint8_t> frames;
  zstd_encoder encoder(6);
  encoder.encode(bytes_of(code), nullptr, frames, true);
  ASSERT_EQ(std::vector<std::uint8_t>(frames.begin(), frames.begin() + 8),
            std::vector<std::uint8_t>(std::begin(ZSTD_X86_MARK), std::end(ZSTD_X86_MARK)));
  std::vector<std::uint8_t> plain;
  encoder.encode(bytes_of(code), nullptr, plain);
  EXPECT_LT(frames.size(), plain.size());
  for (const std::uint32_t read_limit : {1u << 30, 5u, 4096u}) {
    const decoded result = decode(frames, code.size(), nullptr, read_limit);
    EXPECT_EQ(result.result, OK) << read_limit;
    EXPECT_TRUE(result.output == code) << read_limit;
  }
  // A mark with no frame behind it.
  std::vector<std::uint8_t> dangling = plain;
  dangling.insert(dangling.end(), std::begin(ZSTD_X86_MARK), std::end(ZSTD_X86_MARK));
  EXPECT_EQ(decode(dangling, code.size()).result, ERR_CORRUPT);
}

}  // namespace
}  // namespace vorn
