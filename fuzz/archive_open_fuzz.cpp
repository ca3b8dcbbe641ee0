// Any bytes as a self-extractor file: arc_open as the stub opens itself,
// then every entry of the catalogue through arc_test.
//
// The catalogue must describe the file it came from: entries in file order,
// inside the archive region, each header read in full; the legacy layout
// with the fields it cannot set left as they are. arc_test must agree with
// an independent decoding of the same bytes from memory: the stored data
// taken directly, VOR and method-7 data through the decoder over a memory
// transfer, method 7's with the dictionary entry of the id a frame names
// that stands last before the entry, decoded the same way, and method 8's
// slice of the group entry before it, decoded by zstd's own decoder; their
// size and CRC-32 compared with the entry's.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#define ZSTD_STATIC_LINKING_ONLY
#include <zstd.h>

#include "archive/archive.hpp"
#include "archive/result_code.hpp"
#include "codec/crc32.hpp"
#include "codec/grouped.hpp"
#include "codec/vor_decoder.hpp"
#include "codec/zstd_decoder.hpp"
#include "fuzz/fuzz_check.hpp"
#include "platform/text.hpp"
#include "tests/support/memory_transfer.hpp"
#include "tests/support/temp_dir.hpp"

namespace vorn {
namespace {

// How the front end opens its own executable.
constexpr std::uint32_t STUB_OPEN_FLAGS = ARC_READ_ONLY | ARC_DENY_WRITE | ARC_MODE_256;
constexpr std::int64_t SMALLEST_ENTRY_HEADER = 24;
constexpr std::int64_t SMALLEST_LEGACY_ENTRY_HEADER = 33;

struct progress_record {
  std::vector<unsigned> permille;
};

void record_progress(unsigned permille, void* user_data) {
  static_cast<progress_record*>(user_data)->permille.push_back(permille);
}

// The data run from the end of the header for compressed_size bytes, or
// to the end of the file when that comes first.
std::span<const std::uint8_t> data_of(std::span<const std::uint8_t> file, const entry_record& entry) {
  const auto start = static_cast<std::size_t>(entry.header_pos + entry.header_size);
  if (start >= file.size()) return {};
  return file.subspan(start, std::min<std::size_t>(entry.compressed_size, file.size() - start));
}

// The data must decode to the size the entry declares, and to its CRC-32.
bool matches(const entry_record& entry, std::span<const std::uint8_t> decoded) {
  return decoded.size() == entry.original_size &&
         crc32_of(decoded.data(), static_cast<std::uint32_t>(decoded.size())) == entry.crc;
}

// The dictionaries a method-7 entry's frames may name: each dictionary
// entry's data decoded alone, whole and matching its entry.
struct dictionaries_before final : dictionary_lookup {
  std::span<const std::uint8_t> file;
  const std::vector<entry_record>* dictionaries;
  std::int64_t header_pos;
  std::vector<std::unique_ptr<zstd_dictionary>> loaded;

  const zstd_dictionary* find(std::uint32_t id) override {
    const entry_record* last = nullptr;
    for (const entry_record& dictionary : *dictionaries) {
      if (dictionary.header_pos < header_pos && dictionary.dictionary_id == id) last = &dictionary;
    }
    const std::span<const std::uint8_t> data = last != nullptr ? data_of(file, *last) : std::span<const std::uint8_t>();
    if (last == nullptr || last->method != METHOD_ZSTD || last->original_size > ZSTD_DICTIONARY_LIMIT ||
        data.size() != last->compressed_size) {
      return nullptr;
    }
    testing::memory_transfer transfer(data);
    transfer.context.output_limit = last->original_size;
    if (transfer.run(ZSTD_OPS) != OK || !matches(*last, transfer.output)) return nullptr;
    loaded.push_back(zstd_dictionary::load(std::string(transfer.output.begin(), transfer.output.end()), id));
    return loaded.back().get();
  }
};

// What a method-8 entry's group decodes to by zstd's one-shot decoder: the
// last group entry before it, whole, one frame within the limits (or
// stored), matching its entry; ERR_NOT_SUPPORTED for a window above the
// limit, ERR_CRC for any other failure.
int expected_group_bytes(std::span<const std::uint8_t> file, const archive_handle& handle,
                         const entry_record& entry, std::vector<std::uint8_t>& bytes) {
  const entry_record* group = nullptr;
  for (const entry_record& each : handle.groups) {
    if (each.header_pos < entry.header_pos) group = &each;
  }
  if (group == nullptr || group->original_size > GROUP_SIZE_LIMIT) return ERR_CRC;
  const std::span<const std::uint8_t> data = data_of(file, *group);
  if (data.size() != group->compressed_size) return ERR_CRC;
  if (group->method == METHOD_STORED) {
    bytes.assign(data.begin(), data.end());
  } else if (group->method == METHOD_ZSTD) {
    if (group->compressed_size > zstd_frame_bytes_limit(group->original_size)) return ERR_CRC;
    ZSTD_frameHeader header;
    if (ZSTD_getFrameHeader(&header, data.data(), data.size()) != 0 || header.frameType != ZSTD_frame ||
        header.dictID != 0 || header.frameContentSize != group->original_size ||
        ZSTD_findFrameCompressedSize(data.data(), data.size()) != data.size()) {
      return ERR_CRC;
    }
    if (header.windowSize > ZSTD_WINDOW_LIMIT) return ERR_NOT_SUPPORTED;
    bytes.resize(group->original_size);
    if (ZSTD_decompress(bytes.data(), bytes.size(), data.data(), data.size()) != bytes.size()) return ERR_CRC;
  } else {
    return ERR_CRC;
  }
  return matches(*group, bytes) ? OK : ERR_CRC;
}

// The result arc_test must give, worked out from the input bytes alone.
int expected_test_result(std::span<const std::uint8_t> file, const archive_handle& handle,
                         const entry_record& entry) {
  if (entry.method == METHOD_GROUPED) {
    if (entry.compressed_size != 0 || entry.original_size > GROUP_SIZE_LIMIT) return ERR_CRC;
    std::vector<std::uint8_t> group;
    const int decoded = expected_group_bytes(file, handle, entry, group);
    if (decoded != OK) return decoded;
    if (entry.slice_offset > group.size() || entry.original_size > group.size() - entry.slice_offset) {
      return ERR_CRC;
    }
    return matches(entry, std::span<const std::uint8_t>(group).subspan(entry.slice_offset, entry.original_size))
               ? OK
               : ERR_CRC;
  }
  if (entry.method != METHOD_STORED && entry.method != METHOD_VOR && entry.method != METHOD_ZSTD) {
    return ERR_NOT_SUPPORTED;
  }
  const std::span<const std::uint8_t> data = data_of(file, entry);
  if (entry.method == METHOD_STORED) return matches(entry, data) ? OK : ERR_CRC;
  testing::memory_transfer transfer(data);
  transfer.context.output_limit = entry.original_size;
  int result = OK;
  if (entry.method == METHOD_VOR) {
    result = transfer.run(VOR_OPS);
  } else {
    // Data that cannot decode to the declared size are not decoded at all.
    if (entry.original_size > zstd_most_decoded_size(entry.compressed_size)) return ERR_CRC;
    dictionaries_before lookup;
    lookup.file = file;
    lookup.dictionaries = &handle.dictionaries;
    lookup.header_pos = entry.header_pos;
    transfer.context.dictionaries = &lookup;
    result = transfer.run(ZSTD_OPS);
    if (result == ERR_NOT_SUPPORTED) return result;
  }
  return result == OK && matches(entry, transfer.output) ? OK : ERR_CRC;
}

void check_catalogue(const archive_handle& handle, std::int64_t file_size) {
  // Behind a stub the trailer ends the region: at the end of the file, or
  // before the certificate table of a signed one.
  const std::int64_t region_end = handle.archive_end;
  FUZZ_CHECK(region_end <= file_size - (handle.archive_offset != 0 ? 4 : 0));
  FUZZ_CHECK(handle.archive_offset == 0 || region_end >= static_cast<std::int64_t>(handle.archive_offset));
  const std::int64_t smallest = handle.legacy ? SMALLEST_LEGACY_ENTRY_HEADER : SMALLEST_ENTRY_HEADER;
  FUZZ_CHECK(static_cast<std::int64_t>(handle.archive_offset) < file_size);
  if (handle.legacy) {
    FUZZ_CHECK(handle.codeset == CODESET_NATIVE && handle.all_known == 1);
    FUZZ_CHECK(handle.header_word_a == 0 && handle.header_word_b == 0 && handle.aux_text.empty());
    // The legacy loop reads one entry before it tests the position.
    FUZZ_CHECK(!handle.entries.empty());
  } else {
    FUZZ_CHECK(handle.codeset == CODESET_UTF8 || handle.codeset == CODESET_UCS4 ||
               handle.codeset == CODESET_NATIVE || handle.codeset == CODESET_EUCJP);
  }

  std::int64_t previous_end = static_cast<std::int64_t>(handle.archive_offset);
  for (const entry_record& entry : handle.entries) {
    // Each header begins inside the region, behind the whole fixed part of
    // the one before, and its own fixed part was read.
    FUZZ_CHECK(entry.header_pos >= previous_end && entry.header_pos + smallest <= file_size);
    FUZZ_CHECK(entry.header_pos < region_end);
    previous_end = entry.header_pos + smallest;
    FUZZ_CHECK(!entry.name.empty());
    FUZZ_CHECK((entry.ext_flags & ~(HAS_ATIME | HAS_CTIME | HAS_ATTRIBUTES | HAS_PERMISSIONS)) == 0);
    FUZZ_CHECK(entry.permissions <= 0777);
    if ((entry.ext_flags & HAS_PERMISSIONS) == 0) FUZZ_CHECK(entry.permissions == 0);
    if (handle.legacy) {
      FUZZ_CHECK(entry.ext_flags == 0 && entry.mtime_prefix == 0);
    } else if (entry.is_dir) {
      // A directory entry's name is the last component of its path.
      FUZZ_CHECK(entry.name.find('\\') == std::string::npos);
    }
  }
}

void check_tests(archive_handle& handle, std::span<const std::uint8_t> file) {
  for (const entry_record& entry : handle.entries) {
    progress_record progress;
    const int result = arc_test(&handle, entry, record_progress, &progress);
    FUZZ_CHECK(result == expected_test_result(file, handle, entry));
    // A second test reads the same bytes, wherever the first left the file.
    FUZZ_CHECK(arc_test(&handle, entry, nullptr, nullptr) == result);
    // A method without a decoder is refused before any progress; method 7
    // refuses a frame above its limits on the way, and method 8 its group's.
    if (result == ERR_NOT_SUPPORTED && entry.method != METHOD_ZSTD && entry.method != METHOD_GROUPED) {
      FUZZ_CHECK(progress.permille.empty());
      continue;
    }
    FUZZ_CHECK(!progress.permille.empty() && progress.permille.front() == 0);
    FUZZ_CHECK(std::is_sorted(progress.permille.begin(), progress.permille.end()));
    FUZZ_CHECK(progress.permille.back() <= 1000);
    if (entry.compressed_size == 0) FUZZ_CHECK(progress.permille.back() == 1000);
  }
}

}  // namespace
}  // namespace vorn

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorn;
  static const testing::temp_dir scratch;
  const std::string path = scratch.internal("archive.exe");
  testing::write_file(scratch.path() / "archive.exe",
                      std::string(reinterpret_cast<const char*>(data), size));

  archive_handle* handle = nullptr;
  const int opened = arc_open(&handle, path, STUB_OPEN_FLAGS);
  if (opened != OK && opened != ERR_BAD_STUB) {
    FUZZ_CHECK(handle == nullptr);
    FUZZ_CHECK(opened == ERR_CORRUPT || opened == ERR_NOT_SUPPORTED);
    return 0;
  }
  FUZZ_CHECK(arc_handle_valid(handle));
  if (size == 0) FUZZ_CHECK(opened == OK && handle->entries.empty());
  // Only a file with a stub behind which the archive starts has a stub to check.
  if (opened == ERR_BAD_STUB) FUZZ_CHECK(handle->archive_offset >= 4);

  const std::span<const std::uint8_t> file(data, size);
  if (size != 0) check_catalogue(*handle, static_cast<std::int64_t>(size));
  check_tests(*handle, file);
  FUZZ_CHECK(arc_close(handle) == OK);
  return 0;
}
