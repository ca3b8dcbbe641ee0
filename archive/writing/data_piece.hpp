#pragma once
// A piece of an entry's data as a worker of the archive writer reads and
// encodes it: a small entry whole, or one part of a large entry, whose parts
// the workers share. What the piece came to (the bytes read, their CRC-32
// and VOR stream, or the failure) waits in it until the writer, taking the
// pieces in the order of the entries, writes it or reports the failure.
//
// A piece reads at most one byte more than the size planned for it, and
// stops there: whether the source changed since it was looked at, the
// writer sees from the count read and then reads the entry again itself.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "archive/writing/dictionary_job.hpp"
#include "archive/writing/source_reader.hpp"
#include "archive/writing/writer_entry.hpp"
#include "codec/vor_encoder.hpp"
#include "codec/zstd_encoder.hpp"
#include "concurrency/fallback_ladder.hpp"
#include "concurrency/worker_pool.hpp"

namespace vorn {

// What the pieces of one archive share: encoders for each worker, made on
// its first piece, and whether the writer has given up, so that pieces still
// queued do nothing.
struct piece_workshop {
  piece_workshop(unsigned workers, vor_level chosen, int zstd_chosen)
      : level(chosen), zstd_level(zstd_chosen), encoders(workers), zstd_encoders(workers) {}

  vor_level level;
  int zstd_level;
  std::vector<std::unique_ptr<vor_encoder>> encoders;
  std::vector<std::unique_ptr<zstd_encoder>> zstd_encoders;
  std::atomic<bool> abandoned{false};
};

// How a piece encodes its bytes: with `method` (stored, VOR or zstd), and
// for zstd with the dictionary that `dictionary` makes, where not null.
struct piece_encoding {
  std::uint8_t method = 0;
  const dictionary_job* dictionary = nullptr;
  // For zstd, the part of a large entry: whether the entry's start is x86
  // code (codec/x86_filter). A whole entry looks at its own start.
  bool x86 = false;
};

class data_piece final : public pool_job {
 public:
  // An entry read whole: `planned` bytes as planned, a byte more read to
  // tell a source that grew.
  data_piece(const writer_entry& entry, std::uint64_t planned, piece_encoding encoding);
  // Part of a large entry: `planned` bytes from `offset` on (the last part
  // reads a byte more), from the reader that all its parts share.
  data_piece(const writer_entry& entry, const source_reader& source, std::uint64_t offset,
             std::size_t planned, bool last, piece_encoding encoding);
  // A piece with nothing to read: a directory, or the first part of an entry
  // whose source could not be opened (`failure`).
  explicit data_piece(const writer_entry& entry, std::exception_ptr failure = nullptr);

  // Reads and encodes on `worker`, whose encoder it uses; never throws.
  void work(piece_workshop& workshop, unsigned worker);

  const writer_entry& entry() const { return *entry_; }
  // False for a piece with nothing to read, which never runs.
  bool reads() const { return reads_; }
  bool whole() const { return source_ == nullptr; }
  bool first() const { return offset_ == 0; }
  bool last() const { return last_; }
  // The memory the piece may hold while it waits.
  std::size_t held() const { return static_cast<std::size_t>(planned_) + 1; }
  // False when the source had another size than planned: more data than
  // planned, or a part other than the last that ended short.
  bool as_planned() const;

  // Waits for the dictionary its encoding uses; null without one.
  const zstd_encoding_dictionary* dictionary() const;

  // Valid once the piece has run, without a failure.
  std::string_view raw() const { return raw_; }
  std::uint32_t crc() const { return crc_; }  // of a whole entry
  const std::vector<std::uint8_t>& encoded() const { return encoded_; }
  const std::exception_ptr& failure() const { return failure_; }
  // A shortage the pieces read ahead may have caused: at_its_turn where an
  // open lacked a free descriptor, alone where memory ran short (kept as no
  // exception, so that waiting pieces hold none of the runtime's reserve).
  fallback fell_back() const { return fallback_.rung(); }

 private:
  void run(unsigned worker) override { work(*workshop_, worker); }
  friend class piece_queue;

  const writer_entry* entry_;
  const source_reader* source_ = nullptr;
  std::uint64_t offset_ = 0;
  std::uint64_t planned_ = 0;
  bool last_ = true;
  piece_encoding encoding_;
  bool reads_ = true;
  piece_workshop* workshop_ = nullptr;

  std::string buffer_;
  std::string_view raw_;
  std::uint32_t crc_ = 0;
  std::vector<std::uint8_t> encoded_;
  std::exception_ptr failure_;
  fallback_ladder fallback_;
};

}  // namespace vorn
