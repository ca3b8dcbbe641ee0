/*
 * Overwrites and shortens an archive held in memory, and writes one to a file through a buffer.
 * For the file, appends gather in held_ and go out in large writes, while position_ counts the
 * held bytes too, so the file itself ends at position_ - held_.size(). Patching empties the buffer
 * first; cutting trims the buffer or, further back, the file. A write, seek or resize that fails
 * is thrown as writer_error.
 */
#include "archive/writing/byte_sink.hpp"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <stdexcept>
#include <utility>

#include "archive/writing/writer_error.hpp"

namespace vorn {
namespace {

// file_handle moves an int's worth of bytes per call.
constexpr std::size_t MAX_WRITE = std::size_t{1} << 30;
constexpr std::uint64_t SEND_TO_DISK_EVERY = std::uint64_t{8} << 20;

}  // namespace

void string_sink::patch(std::uint64_t offset, std::string_view bytes) {
  // Subtracting instead of adding keeps the test from wrapping. With 100 bytes held, 10 bytes at
  // offset 90 fit and 11 throw.
  if (offset > out_.size() || bytes.size() > out_.size() - offset) {
    throw std::out_of_range("patch past the end of the archive image");
  }
  out_.replace(static_cast<std::size_t>(offset), bytes.size(), bytes);
}

void string_sink::cut(std::uint64_t offset) {
  if (offset < out_.size()) out_.resize(static_cast<std::size_t>(offset));
}

file_sink::file_sink(file_handle& file, std::string path) : file_(file), path_(std::move(path)) {
  const std::int64_t end = file_.seek(0, SEEK_FROM_END);
  if (end < 0) throw writer_error(writer_fault::write_failed, "write", path_, errno);
  position_ = sent_to_disk_ = static_cast<std::uint64_t>(end);
}

void file_sink::append(std::string_view bytes) {
  // Held bytes must go out before a large append is written directly, or the two would land in the
  // wrong order. With 700 KiB held, another 400 KiB also flushes first.
  if (held_.size() + bytes.size() > HOLD_SIZE) flush();
  if (bytes.size() >= HOLD_SIZE) {
    write_all(bytes);
    position_ += bytes.size();
    send_to_disk(position_);
    return;
  }
  if (held_.capacity() < HOLD_SIZE) held_.reserve(HOLD_SIZE);
  held_ += bytes;
  position_ += bytes.size();
}

void file_sink::flush() {
  if (held_.empty()) return;
  write_all(held_);
  held_.clear();
  send_to_disk(position_);
}

void file_sink::patch(std::uint64_t offset, std::string_view bytes) {
  // The range may still be in held_, so it has to reach the file before it can be overwritten
  // there.
  flush();
  seek_to(offset);
  write_all(bytes);
  seek_to(position_);
}

void file_sink::cut(std::uint64_t offset) {
  if (offset >= position_) return;
  // With position_ 1000 and 200 bytes held, the file ends at 800: cut(900) only trims the buffer
  // to 100 bytes, cut(500) empties it and shortens the file.
  const std::uint64_t held_start = position_ - held_.size();
  if (offset >= held_start) {
    held_.resize(static_cast<std::size_t>(offset - held_start));
    position_ = offset;
    return;
  }
  held_.clear();
  if (!file_.set_size(static_cast<std::int64_t>(offset))) {
    throw writer_error(writer_fault::write_failed, "write", path_, errno);
  }
  position_ = offset;
  // Left beyond the new end, it would make the unsigned difference in send_to_disk wrap.
  sent_to_disk_ = std::min(sent_to_disk_, offset);
  seek_to(position_);
}

void file_sink::send_to_disk(std::uint64_t end) {
  if (end - sent_to_disk_ < SEND_TO_DISK_EVERY) return;
  file_.start_flush(static_cast<std::int64_t>(sent_to_disk_),
                    static_cast<std::int64_t>(end - sent_to_disk_));
  sent_to_disk_ = end;
}

void file_sink::write_all(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t count = std::min(bytes.size(), MAX_WRITE);
    const int written = file_.write(bytes.data(), static_cast<int>(count));
    // A write that moves nothing without an error has met the end of the volume.
    if (written < 0) throw writer_error(writer_fault::write_failed, "write", path_, errno);
    if (written == 0) throw writer_error(writer_fault::write_failed, "write", path_, ENOSPC);
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void file_sink::seek_to(std::uint64_t offset) {
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) ||
      file_.seek(static_cast<std::int64_t>(offset), SEEK_FROM_START) != static_cast<std::int64_t>(offset)) {
    throw writer_error(writer_fault::write_failed, "write", path_, errno);
  }
}

}  // namespace vorn
