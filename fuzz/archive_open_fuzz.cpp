// Any bytes as a self-extractor file: arc_open as the stub opens itself,
// then every entry of the catalogue through arc_test.
//
// The catalogue must describe the file it came from: entries in file order,
// inside the archive region, each header read in full; the legacy layout
// with the fields it cannot set left as they are. arc_test must agree with
// an independent decoding of the same bytes from memory: the stored data
// taken directly, VOR data through the decoder over a memory transfer, their
// size and CRC-32 compared with the entry's.

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "archive/archive.hpp"
#include "archive/result_code.hpp"
#include "codec/crc32.hpp"
#include "codec/vor_decoder.hpp"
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

// The result arc_test must give, worked out from the input bytes alone.
int expected_test_result(std::span<const std::uint8_t> file, const entry_record& entry) {
  if (entry.method != METHOD_STORED && entry.method != METHOD_VOR) return ERR_NOT_SUPPORTED;
  // The data run from the end of the header for compressed_size bytes, or
  // to the end of the file when that comes first.
  const auto start = static_cast<std::size_t>(entry.header_pos + entry.header_size);
  std::span<const std::uint8_t> data;
  if (start < file.size()) {
    data = file.subspan(start, std::min<std::size_t>(entry.compressed_size, file.size() - start));
  }
  // The data must decode to the size the entry declares, and to its CRC-32.
  const auto matches = [&entry](std::span<const std::uint8_t> decoded) {
    return decoded.size() == entry.original_size &&
           crc32_of(decoded.data(), static_cast<std::uint32_t>(decoded.size())) == entry.crc;
  };
  if (entry.method == METHOD_STORED) return matches(data) ? OK : ERR_CRC;
  constexpr codec_ops VOR_OPS{vor_create, vor_destroy, vor_run};
  testing::memory_transfer transfer(data);
  if (transfer.run(VOR_OPS) != OK) return ERR_CRC;
  return matches(transfer.output) ? OK : ERR_CRC;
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
    FUZZ_CHECK(result == expected_test_result(file, entry));
    // A second test reads the same bytes, wherever the first left the file.
    FUZZ_CHECK(arc_test(&handle, entry, nullptr, nullptr) == result);
    if (result == ERR_NOT_SUPPORTED) {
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
