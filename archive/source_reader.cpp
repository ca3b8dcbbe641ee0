/*
 * Serves an entry's data from one of two places, chosen by whether source_file is empty: the bytes
 * in the entry or the opened file. next is read_at plus an offset that it advances, so only next
 * and restart change the reader's position.
 */
#include "archive/source_reader.hpp"

#include <algorithm>
#include <cerrno>
#include <limits>

#include "archive/entry_plan.hpp"
#include "archive/writer_error.hpp"

namespace vorn {

// The entry is kept by reference and must outlive the reader.
source_reader::source_reader(const writer_entry& entry) : entry_(entry) {
  if (entry.source_file.empty()) return;
  if (!file_.open(entry.source_file, OPEN_BINARY | OPEN_READ_ONLY, SHARE_DENY_WRITE,
                  PERMISSION_READ)) {
    throw writer_error(writer_fault::read_failed, "read", entry.source_file, errno);
  }
}

std::string_view source_reader::next(std::string& buffer, std::size_t capacity) {
  const std::string_view piece = read_at(buffer, capacity, offset_);
  offset_ += piece.size();
  return piece;
}

std::string_view source_reader::read_at(std::string& buffer, std::size_t capacity,
                                        std::uint64_t offset) const {
  std::string_view piece;
  if (!file_.is_open()) {
    // substr throws when it starts past the end, so the offset is clamped: offset 10 in a 4-byte
    // entry gives an empty view.
    piece = std::string_view(entry_.bytes).substr(std::min<std::uint64_t>(offset, entry_.bytes.size()),
                                                  capacity);
  } else {
    // The view returned points into this buffer, so threads reading at once each need their own.
    if (buffer.size() < capacity) buffer.resize(capacity);
    std::size_t filled = 0;
    while (filled < capacity) {
      const std::size_t wanted =
          std::min<std::size_t>(capacity - filled, std::numeric_limits<int>::max());
      const int count = file_.read_at(buffer.data() + filled, static_cast<int>(wanted),
                                      static_cast<std::int64_t>(offset + filled));
      if (count < 0) {
        throw writer_error(writer_fault::read_failed, "read", entry_.source_file, errno);
      }
      // A short read is continued; only a count of 0 means the end.
      if (count == 0) break;
      filled += static_cast<std::size_t>(count);
    }
    piece = std::string_view(buffer.data(), filled);
  }
  if (offset + piece.size() > MAX_DATA_SIZE) {
    throw writer_error(writer_fault::size_too_large, entry_.path, "grew to 4 GiB or more");
  }
  return piece;
}

}  // namespace vorn
