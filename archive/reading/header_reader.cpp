/*
 * Serves small reads from a buffered stretch of the file and builds the big-endian reads on top of
 * them. A seek only changes a number; the next read finds whether the position falls in the
 * window, refills it from there if not, and goes on until the count is met or the file gives
 * nothing more. The exact reads turn such a short count into ERR_CORRUPT.
 */
#include "archive/reading/header_reader.hpp"

#include <algorithm>
#include <cstring>

#include "archive/result_code.hpp"
#include "codec/big_endian.hpp"

namespace vorn {
namespace {

constexpr std::size_t WINDOW_SIZE = 16384;

}  // namespace

header_reader::header_reader(file_handle& file) : file_(file), window_(WINDOW_SIZE) {
  const std::int64_t start = file_.seek(0, SEEK_FROM_CURRENT);
  // Where the file cannot tell its position, reading starts at 0.
  position_ = start < 0 ? 0 : start;
  window_start_ = position_;
}

bool header_reader::seek(std::int64_t position) {
  if (position < 0) return false;
  position_ = position;
  return true;
}

// Loads the window so that it starts at the position. The reads are
// positional: decoding threads read the same file meanwhile.
bool header_reader::fill() {
  // The window is emptied before the read, so that after a failed one no position counts as inside
  // it and stale bytes are not served.
  window_start_ = position_;
  window_length_ = 0;
  const int count = file_.read_at(window_.data(), static_cast<int>(window_.size()), position_);
  if (count <= 0) return false;
  window_length_ = static_cast<std::size_t>(count);
  return true;
}

std::size_t header_reader::read(void* out, std::size_t count) {
  auto* destination = static_cast<unsigned char*>(out);
  std::size_t done = 0;
  while (done < count) {
    const bool inside = position_ >= window_start_ &&
                        position_ < window_start_ + static_cast<std::int64_t>(window_length_);
    if (!inside) {
      // A large read skips the window and goes straight to the file.
      if (count - done >= window_.size()) {
        const int got =
            file_.read_at(destination + done, static_cast<int>(count - done), position_);
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
        position_ += got;
        continue;
      }
      if (!fill()) break;
    }
    const auto offset = static_cast<std::size_t>(position_ - window_start_);
    // With 16384 bytes loaded from 1000, a read of 10 at 17380 takes the last 4 here, then refills
    // from 17384 for the other 6.
    const std::size_t take = std::min(count - done, window_length_ - offset);
    std::memcpy(destination + done, window_.data() + offset, take);
    done += take;
    position_ += static_cast<std::int64_t>(take);
  }
  return done;
}

header_reader& read_exact(header_reader& reader, void* out, std::size_t count) {
  require(reader.read(out, count) == count, ERR_CORRUPT);
  return reader;
}

header_reader& read_byte(header_reader& reader, std::uint8_t& value) {
  return read_exact(reader, &value, 1);
}

header_reader& read_be16(header_reader& reader, std::uint16_t& value) {
  unsigned char bytes[2];
  read_exact(reader, bytes, 2);
  value = load_be16(bytes);
  return reader;
}

header_reader& read_be32(header_reader& reader, std::uint32_t& value) {
  unsigned char bytes[4];
  read_exact(reader, bytes, 4);
  value = load_be32(bytes);
  return reader;
}

}  // namespace vorn
