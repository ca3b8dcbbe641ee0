// Any bytes as a dictionary, a declared size and the data of a method-7
// entry, through zstd_run: [u16 dictionary length][dictionary][u32 declared
// size][frames]. The dictionary, damaged or not, is offered for the id our
// writer gives first. Whatever the input, no byte is written past the
// declared size; and the run succeeds exactly where zstd's one-shot decoder
// takes every frame, each telling its size within the window and frame
// limits and taking no more bytes than such a frame may, the sizes adding
// up to no more than declared, the dictionary where a frame names it: then
// with the same bytes.

#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#define ZSTD_STATIC_LINKING_ONLY
#include <zstd.h>

#include "archive/result_code.hpp"
#include "codec/x86_filter.hpp"
#include "codec/zstd_decoder.hpp"
#include "fuzz/fuzz_check.hpp"
#include "tests/support/memory_transfer.hpp"

namespace vorn {
namespace {

struct one_dictionary final : dictionary_lookup {
  const zstd_dictionary* dictionary = nullptr;
  const zstd_dictionary* find(std::uint32_t id) override {
    return id == ZSTD_FIRST_DICTIONARY_ID ? dictionary : nullptr;
  }
};

// What the frames decode to by zstd's one-shot decoder, where every frame
// is one our decoder must take; false otherwise.
bool reference_decode(std::span<const std::uint8_t> frames, const std::string& dictionary_bytes,
                      bool dictionary_usable, std::uint64_t declared, std::vector<std::uint8_t>& out) {
  ZSTD_DCtx* decoder = ZSTD_createDCtx();
  bool usable = true;
  std::size_t next = 0;
  while (usable && next < frames.size()) {
    // A frame behind the x86 mark is the filter's output.
    const bool filtered = frames.size() - next >= sizeof ZSTD_X86_MARK &&
                          std::memcmp(frames.data() + next, ZSTD_X86_MARK, sizeof ZSTD_X86_MARK) == 0;
    if (filtered) next += sizeof ZSTD_X86_MARK;
    if (next == frames.size()) {
      usable = false;  // a mark with no frame after it
      break;
    }
    const std::span<const std::uint8_t> rest = frames.subspan(next);
    ZSTD_frameHeader header;
    const std::size_t needed = ZSTD_getFrameHeader(&header, rest.data(), rest.size());
    const std::size_t length = ZSTD_findFrameCompressedSize(rest.data(), rest.size());
    usable = !ZSTD_isError(needed) && needed == 0;
    usable = usable && header.frameType == ZSTD_frame &&
             !ZSTD_isError(length) && header.windowSize <= ZSTD_WINDOW_LIMIT &&
             header.frameContentSize != ZSTD_CONTENTSIZE_UNKNOWN &&
             header.frameContentSize <= declared - out.size() &&
             header.frameContentSize <= ZSTD_FRAME_LIMIT &&
             length <= zstd_frame_bytes_limit(header.frameContentSize) &&
             (header.dictID == 0 || (header.dictID == ZSTD_FIRST_DICTIONARY_ID && dictionary_usable));
    if (!usable) break;
    const std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(header.frameContentSize));
    const std::size_t decoded =
        header.dictID == 0
            ? ZSTD_decompressDCtx(decoder, out.data() + start, out.size() - start, rest.data(), length)
            : ZSTD_decompress_usingDict(decoder, out.data() + start, out.size() - start, rest.data(),
                                        length, dictionary_bytes.data(), dictionary_bytes.size());
    usable = !ZSTD_isError(decoded) && decoded == header.frameContentSize;
    if (usable && filtered) x86_filter_decode(out.data() + start, out.size() - start);
    next += length;
  }
  ZSTD_freeDCtx(decoder);
  return usable;
}

}  // namespace
}  // namespace vorn

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorn;
  if (size < 6) return 0;
  const std::size_t dictionary_size = std::size_t{data[0]} << 8 | data[1];
  if (size < 6 + dictionary_size) return 0;
  const std::string dictionary_bytes(reinterpret_cast<const char*>(data + 2), dictionary_size);
  const std::uint8_t* declared_at = data + 2 + dictionary_size;
  const std::uint32_t declared = std::uint32_t{declared_at[0]} << 24 | std::uint32_t{declared_at[1]} << 16 |
                                 std::uint32_t{declared_at[2]} << 8 | declared_at[3];
  const std::span<const std::uint8_t> frames(declared_at + 4, size - 6 - dictionary_size);

  const std::unique_ptr<zstd_dictionary> dictionary =
      zstd_dictionary::load(dictionary_bytes, ZSTD_FIRST_DICTIONARY_ID);
  one_dictionary lookup;
  lookup.dictionary = dictionary.get();

  testing::memory_transfer transfer(frames);
  transfer.context.output_limit = declared;
  transfer.output_limit = declared;
  transfer.context.dictionaries = &lookup;
  const int result = transfer.run(ZSTD_OPS);
  FUZZ_CHECK(transfer.output.size() <= declared);
  FUZZ_CHECK(!transfer.refused);  // the frame's size stopped it before any write would

  std::vector<std::uint8_t> expected;
  const bool takes = reference_decode(frames, dictionary_bytes, dictionary != nullptr, declared, expected);
  FUZZ_CHECK((result == OK) == takes);
  if (result == OK) {
    FUZZ_CHECK(transfer.output == expected);
  }
  return 0;
}
