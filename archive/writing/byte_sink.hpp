#pragma once
// Where the writer puts an archive: a string in memory or a file. Headers are
// written before their data and patched once the data's sizes and CRC are
// known, so a sink can overwrite what it holds and cut itself short. A sink
// may hold appended bytes back until flush.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file.hpp"

namespace vorn {

class byte_sink {
 public:
  virtual ~byte_sink() = default;

  virtual void append(std::string_view bytes) = 0;
  // The offset the next append writes at.
  virtual std::uint64_t position() const = 0;
  // Overwrites bytes already written, from `offset` on.
  virtual void patch(std::uint64_t offset, std::string_view bytes) = 0;
  // Drops everything from `offset` on; appending goes on there.
  virtual void cut(std::uint64_t offset) = 0;
  // Passes on whatever is held back.
  virtual void flush() {}
};

class string_sink final : public byte_sink {
 public:
  explicit string_sink(std::string& out) : out_(out) {}

  void append(std::string_view bytes) override { out_ += bytes; }
  std::uint64_t position() const override { return out_.size(); }
  void patch(std::uint64_t offset, std::string_view bytes) override;
  void cut(std::uint64_t offset) override;

 private:
  std::string& out_;
};

// Writes through an open file from its current end; any failure throws
// writer_error(write_failed) naming `path`. Small appends (an entry's header,
// a small file's data) are gathered into writes of up to HOLD_SIZE, so that
// the file costs a system call per MiB rather than two per entry; what is
// still held when the sink is destroyed without a flush is dropped. Every
// few MiB written are sent on to the disk at once, without waiting, so that
// the flush of a durable commit finds little left to write.
class file_sink final : public byte_sink {
 public:
  static constexpr std::size_t HOLD_SIZE = std::size_t{1} << 20;

  file_sink(file_handle& file, std::string path);

  void append(std::string_view bytes) override;
  std::uint64_t position() const override { return position_; }
  void patch(std::uint64_t offset, std::string_view bytes) override;
  void cut(std::uint64_t offset) override;
  void flush() override;

 private:
  // Writes at the file's own position, which stays at the end of what was
  // written except within patch.
  void write_all(std::string_view bytes);
  void send_to_disk(std::uint64_t end);
  void seek_to(std::uint64_t offset);

  file_handle& file_;
  std::string path_;
  std::string held_;  // the last bytes appended, not yet written
  std::uint64_t position_ = 0;
  std::uint64_t sent_to_disk_ = 0;  // the bytes before it are on their way
};

}  // namespace vorn
