#pragma once
// Reads an archive's headers through a window of the file, so that the many
// small reads of a catalogue cost a few system calls instead of one each.
// Positions behave as on the descriptor: a position past the end of the file
// is allowed and reads nothing there; a negative one is refused.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "archive/result_code.hpp"
#include "platform/file.hpp"

namespace vorn {

class header_reader {
 public:
  explicit header_reader(file_handle& file);

  // Reads up to `count` bytes at the position; returns how many arrived.
  std::size_t read(void* out, std::size_t count);
  // Moves to an absolute position; false (and no move) when it is negative.
  bool seek(std::int64_t position);
  bool skip(std::int64_t count) { return seek(position_ + count); }
  std::int64_t position() const { return position_; }

  file_handle& file() { return file_; }

 private:
  bool fill();

  file_handle& file_;
  std::vector<unsigned char> window_;
  std::int64_t window_start_ = 0;   // file position of window_[0]
  std::size_t window_length_ = 0;   // valid bytes in window_
  std::int64_t position_ = 0;
};

// Big-endian reads that throw vorn_error(ERR_CORRUPT) when the bytes run short.
header_reader& read_be16(header_reader& reader, std::uint16_t& value);
header_reader& read_be32(header_reader& reader, std::uint32_t& value);
header_reader& read_byte(header_reader& reader, std::uint8_t& value);
// Reads exactly `count` bytes or throws.
header_reader& read_exact(header_reader& reader, void* out, std::size_t count);

// Walks an extension chain, [u16 size R][u8 type][R - 3 bytes of payload]
// records ended by a 16-bit 0, whose first size has been read already. For
// each record `on_record(type, payload_length)` runs with the reader at the
// payload; it must read or skip the payload. Returns the records' sizes added
// up in 16 bits. A record too small to hold its own size and type is corrupt.
template <typename OnRecord>
std::uint16_t read_extension_chain(header_reader& reader, std::uint16_t record_size,
                                   OnRecord on_record) {
  std::uint16_t total = 0;
  while (record_size != 0) {
    require(record_size >= 3, ERR_CORRUPT);
    std::uint8_t type = 0;
    read_byte(reader, type);
    total = static_cast<std::uint16_t>(total + record_size);
    on_record(type, static_cast<std::uint32_t>(record_size - 3));
    read_be16(reader, record_size);
  }
  return total;
}


}  // namespace vorn
