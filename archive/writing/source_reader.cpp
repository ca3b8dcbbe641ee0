/*
 * Opens an entry's source once, checks it, and then serves its bytes by offset. The constructor
 * settles whether data come from the entry or from a file, and read_at tells the two apart by
 * whether file_ is open. Failures take two ways out: source_refused, which costs the archive this
 * one entry, and writer_error for a shortage, which the writer does not take as a reason to leave
 * the entry out.
 */
#include "archive/writing/source_reader.hpp"

#include <algorithm>
#include <cerrno>
#include <limits>

#include "archive/writing/entry_plan.hpp"
#include "archive/writing/writer_error.hpp"
#include "platform/source_status.hpp"

namespace vorn {

namespace {

// A want of descriptors or memory is this process's, not the source's.
bool shortage(int error_number) { return error_number == EMFILE || error_number == ENOMEM; }

}  // namespace

source_reader::source_reader(const writer_entry& entry) : entry_(entry) {
  if (entry.source_file.empty()) return;
  // An entry that does not say what was seen has its links followed too.
  const bool follow_links = !entry.seen || entry.seen->through_links;
  source_status status;
  if (!open_source_file(entry.source_file, follow_links, file_, status)) {
    // Kept at once, since later calls may change errno.
    const int error = errno;
    if (shortage(error)) throw writer_error(writer_fault::read_failed, "read", entry.source_file, error);
    refuse({source_change::unreadable, source_kind::regular, error});
  }
  if (status.kind != source_kind::regular) {
    file_.close();
    refuse({source_change::other_kind, status.kind, 0});
  }
  if (entry.seen && status.identity != entry.seen->identity) refuse({source_change::other_file});
  if (status.size > MAX_DATA_SIZE) refuse({source_change::too_large});
}

void source_reader::refuse(const source_refusal& refusal) const {
  throw source_refused(entry_.source_file, refusal);
}

std::string_view source_reader::next(std::string& buffer, std::size_t capacity) {
  // Moves on by what was read, not by `capacity`. offset_ is unguarded, so threads sharing a
  // reader must use read_at, each with its own buffer.
  const std::string_view piece = read_at(buffer, capacity, offset_);
  offset_ += piece.size();
  return piece;
}

std::string_view source_reader::read_at(std::string& buffer, std::size_t capacity,
                                        std::uint64_t offset) const {
  std::string_view piece;
  if (!file_.is_open()) {
    // substr throws when it starts past the end, so the offset is clamped: with 10 bytes held,
    // offset 12 becomes 10 and gives an empty piece.
    piece = std::string_view(entry_.bytes).substr(std::min<std::uint64_t>(offset, entry_.bytes.size()),
                                                  capacity);
  } else {
    if (buffer.size() < capacity) buffer.resize(capacity);
    std::size_t filled = 0;
    while (filled < capacity) {
      // A single read takes an int count, so a larger capacity is filled over several reads.
      const std::size_t wanted =
          std::min<std::size_t>(capacity - filled, std::numeric_limits<int>::max());
      const int count = file_.read_at(buffer.data() + filled, static_cast<int>(wanted),
                                      static_cast<std::int64_t>(offset + filled));
      if (count < 0) {
        const int error = errno;
        if (shortage(error)) throw writer_error(writer_fault::read_failed, "read", entry_.source_file, error);
        refuse({source_change::unreadable, source_kind::regular, error});
      }
      if (count == 0) break;
      filled += static_cast<std::size_t>(count);
    }
    // Cut to `filled`, as the buffer may be larger and hold bytes of an earlier read.
    piece = std::string_view(buffer.data(), filled);
  }
  // The constructor's check saw only the size at opening; this one catches a file that has grown
  // since.
  if (offset + piece.size() > MAX_DATA_SIZE) refuse({source_change::too_large});
  return piece;
}

}  // namespace vorn
