/*
 * Builds self-extractors by passing the stub, its CRC, the archive and the trailer through one
 * byte_sink in that order. The stub step returns the archive's start, which the caller keeps until
 * write_archive is done and then hands to write_sfx_trailer. The start is counted from the stub's
 * size and not from the sink's position, so it is right only if the sink was empty. Stubs in
 * memory and from a file share fold_stub_bytes, so the same bytes give the same CRC either way.
 */
#include "archive/writing/sfx_assembly.hpp"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "archive/reading/pe_image.hpp"
#include "archive/writing/header_encoding.hpp"
#include "archive/writing/replacing_file.hpp"
#include "archive/writing/writer_error.hpp"
#include "codec/crc32.hpp"

namespace vorn {
namespace {

constexpr std::uint64_t STUB_CRC_SIZE = 4;
constexpr std::size_t STUB_CHUNK_SIZE = 1 << 20;

// The stub CRC and the trailer: one big-endian 32-bit value each.
void append_word(byte_sink& sink, std::uint32_t value) {
  std::string bytes;
  append_be32(bytes, value);
  sink.append(bytes);
}

// Folds a piece of the stub into the CRC; `at_start` for the first piece,
// which holds the headers of a PE image whole. Their signing fields are read
// as zero, so that the CRC still matches once the file is signed.
void fold_stub_bytes(std::uint32_t& crc, std::string_view bytes, bool at_start) {
  std::size_t head = 0;
  if (at_start) {
    head = std::min(bytes.size(), PE_HEADERS_WINDOW);
    // The fields are cleared in a copy, since the sink must get the stub's own bytes unchanged.
    std::vector<unsigned char> headers(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(head));
    if (const auto fields = find_pe_signing_fields(headers)) clear_pe_signing_fields(headers, *fields);
    crc32_update(crc, headers.data(), static_cast<std::uint32_t>(head));
  }
  // For a later piece `head` is 0, so the whole piece is folded here as it stands.
  crc32_update(crc, bytes.data() + head, static_cast<std::uint32_t>(bytes.size() - head));
}

// Reads until `buffer` is full or the file ends; the count, or -1.
int read_fully(file_handle& file, std::string& buffer) {
  std::size_t filled = 0;
  while (filled < buffer.size()) {
    const int count = file.read(buffer.data() + filled, static_cast<int>(buffer.size() - filled));
    if (count < 0) return -1;
    if (count == 0) break;
    filled += static_cast<std::size_t>(count);
  }
  return static_cast<int>(filled);
}

}  // namespace

bool is_windows_image(std::span<const unsigned char> head) {
  return find_pe_signing_fields(head).has_value();
}

std::uint32_t sfx_archive_start(std::uint64_t stub_size) {
  // The limit is on the start, not the stub: a stub of 4,294,967,291 bytes still passes and gives
  // 4,294,967,295, the largest value the trailer can hold.
  if (stub_size > 0xFFFFFFFFu - STUB_CRC_SIZE) {
    throw writer_error(writer_fault::stub_too_large, "stub",
                       "the archive would start beyond 4 GiB");
  }
  return static_cast<std::uint32_t>(stub_size + STUB_CRC_SIZE);
}

std::uint32_t write_sfx_stub(byte_sink& sink, std::string_view stub) {
  // Comes before the first append, so a stub too large leaves the sink untouched; it also keeps
  // the size within the 32 bits that fold_stub_bytes casts to.
  const std::uint32_t start = sfx_archive_start(stub.size());
  sink.append(stub);
  std::uint32_t crc = 0;
  crc32_init(crc);
  fold_stub_bytes(crc, stub, true);
  append_word(sink, ~crc);
  return start;
}

std::uint32_t write_sfx_stub_file(byte_sink& sink, const std::string& stub_path) {
  file_handle stub;
  file_status status;
  if (!stub.open(stub_path, OPEN_BINARY | OPEN_READ_ONLY, SHARE_DENY_WRITE, PERMISSION_READ) ||
      stub.stat(status) != 0) {
    throw writer_error(writer_fault::read_failed, "read", stub_path, errno);
  }
  // Called just for its check: a stub already too large is refused before anything is written.
  sfx_archive_start(static_cast<std::uint64_t>(status.size));
  std::uint32_t crc = 0;
  crc32_init(crc);
  std::string buffer(STUB_CHUNK_SIZE, '\0');
  std::uint64_t size = 0;
  for (;;) {
    const int count = read_fully(stub, buffer);
    if (count < 0) throw writer_error(writer_fault::read_failed, "read", stub_path, errno);
    if (count == 0) break;
    const std::string_view chunk(buffer.data(), static_cast<std::size_t>(count));
    sink.append(chunk);
    // `size` is still 0 only for the first chunk, as an empty one has ended the loop. A stub of
    // 2.5 MiB comes as chunks of 1, 1 and 0.5 MiB, and just the first is searched for signing
    // fields.
    fold_stub_bytes(crc, chunk, size == 0);
    size += chunk.size();
  }
  // The size read counts, should the file have changed since it was looked at.
  const std::uint32_t start = sfx_archive_start(size);
  append_word(sink, ~crc);
  return start;
}

void write_sfx_trailer(byte_sink& sink, std::uint32_t archive_start) {
  append_word(sink, archive_start);
}

std::string assemble_sfx(std::string_view stub, std::string_view archive) {
  std::string image;
  string_sink sink(image);
  const std::uint32_t start = write_sfx_stub(sink, stub);
  sink.append(archive);
  write_sfx_trailer(sink, start);
  return image;
}

archive_image build_sfx(std::string_view stub, const std::vector<writer_entry>& entries,
                        const writer_options& options) {
  archive_image image;
  string_sink sink(image.bytes);
  const std::uint32_t start = write_sfx_stub(sink, stub);
  // Assigns the base part alone, so that the bytes the sink has put into `image` stay.
  static_cast<written_archive&>(image) = write_archive(sink, entries, options);
  write_sfx_trailer(sink, start);
  return image;
}

written_archive write_sfx(byte_sink& sink, const std::string& stub_path,
                          const std::vector<writer_entry>& entries, const writer_options& options) {
  const std::uint32_t start = write_sfx_stub_file(sink, stub_path);
  written_archive written = write_archive(sink, entries, options);
  write_sfx_trailer(sink, start);
  // write_archive flushed before the trailer was appended, so the trailer needs a flush of its
  // own.
  sink.flush();
  return written;
}

written_archive write_sfx_file(const std::string& path, const std::string& stub_path,
                               const std::vector<writer_entry>& entries,
                               const writer_options& options) {
  replacing_file out(path);
  file_sink sink(out.file(), path);
  written_archive written = write_sfx(sink, stub_path, entries, options);
  // Reached only when all was written and flushed; an exception before it skips the commit.
  out.commit();
  return written;
}

}  // namespace vorn
