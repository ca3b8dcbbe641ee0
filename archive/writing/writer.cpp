#include "archive/writing/writer.hpp"

#include <algorithm>
#include <deque>
#include <exception>
#include <memory>
#include <new>
#include <span>
#include <string_view>
#include <utility>

#include "archive/writing/data_piece.hpp"
#include "archive/writing/entry_plan.hpp"
#include "archive/writing/header_encoding.hpp"
#include "archive/writing/piece_queue.hpp"
#include "archive/writing/replacing_file.hpp"
#include "archive/writing/source_reader.hpp"
#include "codec/crc32.hpp"
#include "codec/vor_encoder.hpp"
#include "codec/vor_model.hpp"

namespace vorn {
namespace {

// A large entry is cut into parts of 32 blocks (1 MiB), which the workers
// share; since each is a whole number of blocks, encoding them one by one
// gives the bytes of encoding all at once. An entry no larger is read and
// encoded whole. An entry read again in turn (its source changed size)
// streams through in chunks of a part per thread.
constexpr std::size_t PART_SIZE = 32 * VOR_BLOCK_SIZE;

std::string_view as_chars(const std::vector<std::uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::span<const std::uint8_t> as_bytes(std::string_view chars) {
  return {reinterpret_cast<const std::uint8_t*>(chars.data()), chars.size()};
}

struct data_outcome {
  std::uint8_t method = METHOD_STORED;
  std::uint64_t original_size = 0;
  std::uint64_t compressed_size = 0;
  std::uint32_t crc = 0;
};

// The large entry being written, part by part.
struct entry_in_parts {
  std::uint64_t data_start = 0;
  std::uint64_t progress_start = 0;  // the bytes counted before it
  std::uint32_t crc = 0;             // the register
  data_outcome outcome;
  bool read_again = false;  // written whole from a second reading: its parts are passed over
};

class archive_writer {
 public:
  archive_writer(byte_sink& sink, const writer_options& options, std::uint64_t total,
                 worker_pool& pool)
      : sink_(sink), options_(options), threads_(std::max(options.threads, 1u)), total_(total),
        pieces_(pool, options.level) {
    report();
  }

  // Starts pieces as far ahead as the queue allows, and writes the oldest
  // each time, so that every entry is written in order as soon as it can be.
  // Returns the entries left out, in order, their plans marked.
  std::vector<left_out_entry> write_all(std::vector<planned_entry>& plans) {
    std::size_t next_entry = 0;  // the entry whose piece comes next
    std::uint64_t next_offset = 0;  // in that entry, when large
    std::deque<planned_entry*> order;  // the entry of each piece started
    // Lets go of every piece read ahead; the next to start is the entry after `plan`.
    const auto start_after = [&](const planned_entry& plan) {
      pieces_.drop_all();
      order.clear();
      sources_.clear();
      next_entry = static_cast<std::size_t>(&plan - plans.data()) + 1;
      next_offset = 0;
    };
    for (;;) {
      while (next_entry < plans.size() &&
             pieces_.has_room(piece_hold(plans[next_entry], next_offset))) {
        planned_entry& plan = plans[next_entry];
        order.push_back(&plan);
        if (start_piece(plan, next_offset)) {
          ++next_entry;
          next_offset = 0;
        } else {
          next_offset += PART_SIZE;
        }
      }
      if (pieces_.empty()) return std::move(left_out_);
      planned_entry& plan = *order.front();
      data_piece& piece = pieces_.oldest();
      if (piece.first()) start_entry();
      try {
        if (piece.fell_back() == fallback::at_its_turn) {
          // The files read ahead may hold the descriptors its open wanted:
          // they are let go, and the entry is read alone, in turn, as one
          // thread would read it; a failure then is its own.
          start_after(plan);
          source_reader reader(*plan.entry);
          write_read_again(plan, reader, done_);
          continue;
        }
        write_piece(plan, piece);
      } catch (const source_refused& refused) {
        // Whatever was read ahead may hold the entry's later parts.
        start_after(plan);
        leave_out(plan, static_cast<std::size_t>(&plan - plans.data()), refused.refusal());
        continue;
      }
      pieces_.remove_oldest();
      order.pop_front();
    }
  }

 private:
  static bool small(const planned_entry& plan) { return plan.data_size <= PART_SIZE; }

  method_policy policy_of(const writer_entry& entry) const {
    return entry.method.value_or(options_.method);
  }

  static std::size_t piece_hold(const planned_entry& plan, std::uint64_t offset) {
    return static_cast<std::size_t>(std::min<std::uint64_t>(plan.data_size - offset, PART_SIZE)) + 1;
  }

  // Starts the piece of `plan` at `offset`; true when it is the entry's last.
  bool start_piece(const planned_entry& plan, std::uint64_t offset) {
    const writer_entry& entry = *plan.entry;
    const bool encode = policy_of(entry) != method_policy::stored;
    if (entry.is_dir) {
      pieces_.add(std::make_unique<data_piece>(entry));
      return true;
    }
    if (small(plan)) {
      pieces_.add(std::make_unique<data_piece>(entry, plan.data_size, encode));
      return true;
    }
    if (offset == 0) {
      // The parts share one reader, open until the entry is written. A
      // failure to open (writer_error, source_refused) waits for the
      // entry's turn, as a read would.
      try {
        sources_.push_back(std::make_unique<source_reader>(entry));
      } catch (const std::runtime_error&) {
        pieces_.add(std::make_unique<data_piece>(entry, std::current_exception()));
        return true;
      }
    }
    const auto planned = static_cast<std::size_t>(std::min<std::uint64_t>(plan.data_size - offset, PART_SIZE));
    const bool last = offset + planned == plan.data_size;
    pieces_.add(std::make_unique<data_piece>(entry, *sources_.back(), offset, planned, last, encode));
    return last;
  }

  void write_piece(planned_entry& plan, const data_piece& piece) {
    if (piece.fell_back() == fallback::alone) throw std::bad_alloc();
    if (piece.failure()) std::rethrow_exception(piece.failure());
    if (piece.whole()) {
      if (piece.as_planned()) {
        write_whole(plan, piece);
      } else {
        // The source grew since it was looked at: it streams through in turn.
        source_reader reader(*plan.entry);
        write_read_again(plan, reader, done_);
      }
      return;
    }
    write_part(plan, piece);
  }

  void write_whole(planned_entry& plan, const data_piece& piece) {
    const method_policy policy = policy_of(*plan.entry);
    const std::string_view raw = piece.raw();
    const std::vector<std::uint8_t>& encoded = piece.encoded();
    const bool vor = policy == method_policy::vor ||
                     (policy == method_policy::smallest && encoded.size() < raw.size());
    const std::string_view stored = vor ? as_chars(encoded) : raw;
    set_data_fields(plan, {vor ? METHOD_VOR : METHOD_STORED, raw.size(), stored.size(), piece.crc()});
    append_header(plan);
    sink_.append(stored);
    advance_to(done_ + raw.size());
  }

  // A part of a large entry: its header goes first and is patched once the
  // last part is through.
  void write_part(planned_entry& plan, const data_piece& piece) {
    source_reader& source = *sources_.front();
    if (piece.first()) {
      append_header(plan);
      parts_ = {};
      parts_.data_start = sink_.position();
      parts_.progress_start = done_;
      parts_.outcome.method = policy_of(*plan.entry) == method_policy::stored ? METHOD_STORED : METHOD_VOR;
      crc32_init(parts_.crc);
    }
    if (!parts_.read_again && !piece.as_planned()) {
      // The source changed size: the parts do not join up, and the whole
      // entry is read again from the start.
      sink_.cut(static_cast<std::uint64_t>(plan.record.header_pos));
      write_read_again(plan, source, parts_.progress_start);
      parts_.read_again = true;
    }
    if (!parts_.read_again) {
      const std::string_view raw = piece.raw();
      crc32_update(parts_.crc, raw.data(), static_cast<std::uint32_t>(raw.size()));
      const std::string_view stored = parts_.outcome.method == METHOD_VOR ? as_chars(piece.encoded()) : raw;
      sink_.append(stored);
      parts_.outcome.original_size += raw.size();
      parts_.outcome.compressed_size += stored.size();
      advance_to(done_ + raw.size());
      if (piece.last()) {
        parts_.outcome.crc = ~parts_.crc;
        set_data_fields(plan, settled(*plan.entry, source, parts_.data_start, parts_.outcome));
        patch_header(plan);
      }
    }
    if (piece.last()) sources_.pop_front();
  }

  // An entry read and written from the start, on this thread, its chunks
  // encoded by the threads together; `progress_start` counts the bytes
  // before it.
  void write_read_again(planned_entry& plan, source_reader& reader, std::uint64_t progress_start) {
    append_header(plan);
    const std::uint64_t data_start = sink_.position();
    reader.restart();
    data_outcome outcome;
    outcome.method = policy_of(*plan.entry) == method_policy::stored ? METHOD_STORED : METHOD_VOR;
    std::uint32_t crc = 0;
    crc32_init(crc);
    std::vector<std::uint8_t> encoded;
    for (std::string_view chunk = next_chunk(reader); !chunk.empty(); chunk = next_chunk(reader)) {
      crc32_update(crc, chunk.data(), static_cast<std::uint32_t>(chunk.size()));
      std::string_view stored = chunk;
      if (outcome.method == METHOD_VOR) {
        encoded.clear();
        vor_encode(as_bytes(chunk), encoded, threads_, options_.level);
        stored = as_chars(encoded);
      }
      sink_.append(stored);
      outcome.original_size += chunk.size();
      outcome.compressed_size += stored.size();
      advance_to(progress_start + outcome.original_size);
    }
    outcome.crc = ~crc;
    set_data_fields(plan, settled(*plan.entry, reader, data_start, outcome));
    patch_header(plan);
  }

  // What a large entry's data come to once all were written as `outcome`
  // says: stored instead, from a second reading, when VOR did not come out
  // smaller and the entry lets it.
  data_outcome settled(const writer_entry& entry, source_reader& reader, std::uint64_t data_start,
                       const data_outcome& outcome) {
    if (outcome.method != METHOD_VOR) return outcome;
    if (policy_of(entry) == method_policy::smallest && outcome.compressed_size >= outcome.original_size) {
      sink_.cut(data_start);
      reader.restart();
      return copy(reader);
    }
    // Only a forced VOR stream can be this large: any other falls back to stored.
    if (outcome.compressed_size > MAX_DATA_SIZE) {
      throw writer_error(writer_fault::size_too_large, entry.path,
                         "the VOR stream would take 4 GiB or more");
    }
    return outcome;
  }

  data_outcome copy(source_reader& reader) {
    data_outcome outcome;
    std::uint32_t crc = 0;
    crc32_init(crc);
    for (std::string_view chunk = next_chunk(reader); !chunk.empty(); chunk = next_chunk(reader)) {
      crc32_update(crc, chunk.data(), static_cast<std::uint32_t>(chunk.size()));
      sink_.append(chunk);
      outcome.original_size += chunk.size();
    }
    outcome.compressed_size = outcome.original_size;
    outcome.crc = ~crc;
    return outcome;
  }

  std::string_view next_chunk(source_reader& reader) {
    return reader.next(chunk_buffer_, threads_ * PART_SIZE);
  }

  static void set_data_fields(planned_entry& plan, const data_outcome& data) {
    plan.header.method = plan.record.method = data.method;
    plan.header.original_size = plan.record.original_size =
        static_cast<std::uint32_t>(data.original_size);
    plan.header.compressed_size = plan.record.compressed_size =
        static_cast<std::uint32_t>(data.compressed_size);
    plan.header.crc = plan.record.crc = data.crc;
  }

  void append_header(planned_entry& plan) {
    plan.record.header_pos = static_cast<std::int64_t>(sink_.position());
    std::string header;
    append_entry_header(plan.header, header);
    sink_.append(header);
  }

  void patch_header(const planned_entry& plan) {
    std::string fields;
    append_entry_data_fields(plan.header, fields);
    sink_.patch(static_cast<std::uint64_t>(plan.record.header_pos) + ENTRY_METHOD_OFFSET, fields);
  }

  // Notes where the entry whose first piece comes next starts, in the
  // archive and in the progress, for the case it is left out.
  void start_entry() {
    entry_start_ = sink_.position();
    entry_progress_start_ = done_;
  }

  // Takes back whatever the entry wrote; the progress goes on as if its
  // data had been written.
  void leave_out(planned_entry& plan, std::size_t index, const source_refusal& refusal) {
    sink_.cut(entry_start_);
    plan.left_out = true;
    left_out_.push_back({index, refusal});
    advance_to(entry_progress_start_ + plan.data_size);
  }

  // Progress never goes back, not even for an entry read again.
  void advance_to(std::uint64_t done) {
    if (done <= done_) return;
    done_ = done;
    report();
  }

  void report() {
    if (options_.progress) options_.progress(done_, total_);
  }

  byte_sink& sink_;
  const writer_options& options_;
  unsigned threads_;
  std::uint64_t total_;
  std::uint64_t done_ = 0;
  std::string chunk_buffer_;  // for entries read on this thread
  entry_in_parts parts_;
  std::uint64_t entry_start_ = 0;
  std::uint64_t entry_progress_start_ = 0;
  std::vector<left_out_entry> left_out_;
  // The readers of the large entries whose parts are started, oldest first.
  std::deque<std::unique_ptr<source_reader>> sources_;
  piece_queue pieces_;  // last: its pieces end before the readers they use go
};

}  // namespace

void validate_entry(const writer_entry& entry, const writer_options& options) {
  plan_archive_header(options);
  plan_entry(entry, options);
}

namespace {

written_archive write_with_workers(byte_sink& sink, const std::vector<writer_entry>& entries,
                                   const writer_options& options) {
  const archive_header_fields archive_header = plan_archive_header(options);
  // The calling thread writes; the workers plan, read and encode.
  worker_pool pool(options.threads > 1 ? options.threads : 0);
  std::vector<planned_entry> plans = plan_entries(entries, options, pool);
  std::uint64_t total = 0;
  for (const planned_entry& plan : plans) total += plan.data_size;

  written_archive written;
  written.archive_start = sink.position();
  std::string header;
  append_archive_header(archive_header, header);
  sink.append(header);

  written.left_out = archive_writer(sink, options, total, pool).write_all(plans);
  sink.flush();
  written.entries.reserve(plans.size() - written.left_out.size());
  for (auto& plan : plans) {
    if (!plan.left_out) written.entries.push_back(std::move(plan.record));
  }
  return written;
}

}  // namespace

// Memory that runs short with the workers (their stacks and buffers take
// what one thread would not) steps the whole archive down to
// fallback::alone: it is written again from the start by the calling
// thread, the workers ended, and then fails only where one thread would.
written_archive write_archive(byte_sink& sink, const std::vector<writer_entry>& entries,
                              const writer_options& options) {
  if (options.threads <= 1) return write_with_workers(sink, entries, options);
  // Progress shown does not go back for the second writing.
  std::uint64_t shown = 0;
  writer_options showing = options;
  if (options.progress) {
    showing.progress = [&options, &shown](std::uint64_t done, std::uint64_t total) {
      if (done < shown) return;
      shown = done;
      options.progress(done, total);
    };
  }
  const std::uint64_t start = sink.position();
  try {
    return write_with_workers(sink, entries, showing);
  } catch (const std::bad_alloc&) {
    sink.cut(start);
  }
  showing.threads = 1;
  return write_with_workers(sink, entries, showing);
}

archive_image build_archive(const std::vector<writer_entry>& entries, const writer_options& options) {
  archive_image image;
  string_sink sink(image.bytes);
  static_cast<written_archive&>(image) = write_archive(sink, entries, options);
  return image;
}

written_archive write_archive_file(const std::string& path, const std::vector<writer_entry>& entries,
                                   const writer_options& options) {
  replacing_file out(path);
  file_sink sink(out.file(), path);
  written_archive written = write_archive(sink, entries, options);
  out.commit();
  return written;
}

}  // namespace vorn
