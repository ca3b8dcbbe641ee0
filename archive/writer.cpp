/*
 * Plans all entries first, then appends the archive header and, in the given order, each entry's
 * header and data to a sink. Runs of small entries are read one by one, encoded in parallel in
 * memory and written behind a header that is already final. A larger entry, or a small one found
 * longer than planned, is streamed in chunks behind a provisional header that is patched
 * afterwards. Both ways pass through set_data_fields, which keeps the header and the catalogue
 * record in step. The parallel step touches neither the sink nor the progress count, so these need
 * no lock.
 */
#include "archive/writer.hpp"

#include <algorithm>
#include <span>
#include <string_view>
#include <utility>

#include "archive/entry_plan.hpp"
#include "archive/source_reader.hpp"
#include "archive/header_encoding.hpp"
#include "archive/replacing_file.hpp"
#include "codec/crc32.hpp"
#include "codec/vor_encoder.hpp"
#include "codec/vor_model.hpp"
#include "codec/shares.hpp"

namespace vorn {
namespace {

// Each encoding thread takes 32 blocks (1 MiB) of a chunk, so chunks stay a
// multiple of the block size and chunked encoding gives the bytes of
// encoding all at once. An entry no larger than that is small: it is read
// whole and encoded beside other small ones, one per thread; a larger one
// streams through in chunks whose blocks the threads share.
constexpr std::size_t CHUNK_PER_THREAD = 32 * VOR_BLOCK_SIZE;
// At most this many small entries per thread are held at once.
constexpr std::size_t ENTRIES_PER_THREAD = 64;

std::string_view as_chars(const std::vector<std::uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::span<const std::uint8_t> as_bytes(std::string_view chars) {
  return {reinterpret_cast<const std::uint8_t*>(chars.data()), chars.size()};
}

// The register is inverted at the end, as CRC-32 asks. The length is narrowed to 32 bits, which
// holds here because only the data of small entries, 1 MiB at most, come this way.
std::uint32_t finished_crc(std::string_view data) {
  std::uint32_t crc = 0;
  crc32_init(crc);
  crc32_update(crc, data.data(), static_cast<std::uint32_t>(data.size()));
  return ~crc;
}

// The defaults describe a stored entry without data. The sizes are 64 bits wide so that a stream
// can be measured beyond 4 GiB before it is refused; set_data_fields narrows them.
struct data_outcome {
  std::uint8_t method = METHOD_STORED;
  std::uint64_t original_size = 0;
  std::uint64_t compressed_size = 0;
  std::uint32_t crc = 0;
};

// A small entry's data, read whole, and what encoding made of them.
struct whole_data {
  std::string buffer;       // holds what was read from a source file
  // May view `buffer`, so an element must not be moved, nor its buffer changed, until its data are
  // written; write_batch sizes its vector once and never grows it.
  std::string_view raw;     // the data
  bool complete = true;     // false: the file had grown since it was looked at
  std::uint32_t crc = 0;
  std::vector<std::uint8_t> encoded;
};

// Writes the entries behind an archive header that is already in the sink. It keeps references to
// the sink and the options, so both must outlive it.
class archive_writer {
 public:
  // A thread count of 0 becomes 1: with 0 the limits in write_all would give empty batches and its
  // loop would never advance.
  archive_writer(byte_sink& sink, const writer_options& options, std::uint64_t total)
      : sink_(sink), options_(options), threads_(std::max(options.threads, 1u)), total_(total) {
    report();
  }

  void write_all(std::vector<planned_entry>& plans) {
    for (std::size_t first = 0; first < plans.size();) {
      if (!small(plans[first])) {
        write_streamed(plans[first++]);
        continue;
      }
      std::size_t end = first;
      std::uint64_t held = 0;
      // With 4 threads a batch closes at 256 entries, at 4 MiB of data or before the next large
      // entry. The first entry fits whatever the thread count, since 0 held plus at most 1 MiB is
      // within the limit, so a batch is never empty.
      while (end < plans.size() && small(plans[end]) && end - first < threads_ * ENTRIES_PER_THREAD &&
             held + plans[end].data_size <= threads_ * CHUNK_PER_THREAD) {
        held += plans[end++].data_size;
      }
      write_batch(std::span(plans).subspan(first, end - first));
      first = end;
    }
  }

 private:
  static bool small(const planned_entry& plan) { return plan.data_size <= CHUNK_PER_THREAD; }

  method_policy policy_of(const writer_entry& entry) const {
    return entry.method.value_or(options_.method);
  }

  // Small entries: read in turn, encoded side by side, written in order.
  void write_batch(std::span<planned_entry> batch) {
    std::vector<whole_data> data(batch.size());
    for (std::size_t k = 0; k < batch.size(); ++k) {
      if (batch[k].entry->is_dir) continue;
      // The reader is gone after each turn while the view it gave is used later, so that view may
      // lean only on the entry or on the buffer.
      source_reader reader(*batch[k].entry);
      // One byte more than known tells a file that has grown.
      data[k].raw = reader.next(data[k].buffer, static_cast<std::size_t>(batch[k].data_size) + 1);
      // A file that shrank still counts as complete, since write_whole takes its sizes from the
      // bytes read and not from the plan.
      data[k].complete = data[k].raw.size() <= batch[k].data_size;
    }
    const std::size_t workers = std::min<std::size_t>(threads_, batch.size());
    run_shares(workers, [&](std::size_t worker) {
      // Workers stride through the batch: with 3 workers and 8 entries, worker 0 takes 0, 3 and 6,
      // worker 1 takes 1, 4 and 7, worker 2 takes 2 and 5. No element is shared, so no lock is
      // needed.
      for (std::size_t k = worker; k < batch.size(); k += workers) encode_whole(batch[k], data[k]);
    });
    for (std::size_t k = 0; k < batch.size(); ++k) {
      if (data[k].complete) {
        write_whole(batch[k], data[k]);
      } else {
        // What was read is dropped, and write_streamed reads the source from its start, whatever
        // its length is now.
        write_streamed(batch[k]);
      }
    }
  }

  void encode_whole(const planned_entry& plan, whole_data& data) const {
    if (plan.entry->is_dir || !data.complete) return;
    data.crc = finished_crc(data.raw);
    // One thread per entry here, because the entries themselves are spread over the threads. Under
    // the stored policy `encoded` stays empty.
    if (policy_of(*plan.entry) != method_policy::stored) vor_encode(as_bytes(data.raw), data.encoded, 1, options_.level);
  }

  void write_whole(planned_entry& plan, const whole_data& data) {
    const method_policy policy = policy_of(*plan.entry);
    // A tie goes to stored: 100 bytes that encode to 100 are kept as they are, 99 would be VOR. An
    // empty file under `smallest` is therefore stored.
    const bool vor = policy == method_policy::vor ||
                     (policy == method_policy::smallest && data.encoded.size() < data.raw.size());
    const std::string_view stored = vor ? as_chars(data.encoded) : data.raw;
    set_data_fields(plan, {vor ? METHOD_VOR : METHOD_STORED, data.raw.size(), stored.size(), data.crc});
    append_header(plan);
    sink_.append(stored);
    advance(data.raw.size());
  }

  // A large entry: its header goes first and is patched once the data are through.
  void write_streamed(planned_entry& plan) {
    // This also notes header_pos, which the patch below starts from. The data follow the header
    // directly, so the patched fields must not be longer than those already there.
    append_header(plan);
    set_data_fields(plan, stream_data(*plan.entry));
    std::string fields;
    append_entry_data_fields(plan.header, fields);
    sink_.patch(static_cast<std::uint64_t>(plan.record.header_pos) + ENTRY_METHOD_OFFSET, fields);
  }

  data_outcome stream_data(const writer_entry& entry) {
    const method_policy policy = policy_of(entry);
    source_reader reader(entry);
    // Taken after the header was appended, so that cutting back to it drops the data and keeps the
    // header.
    const std::uint64_t data_start = sink_.position();
    if (policy == method_policy::stored) return copy(reader, true);
    data_outcome outcome = encode(reader);
    if (policy == method_policy::smallest && outcome.compressed_size >= outcome.original_size) {
      sink_.cut(data_start);
      reader.restart();
      // The size and CRC come from this second reading, so they match the bytes stored even if the
      // source changed in between. Progress stays silent because encode has already counted these
      // bytes.
      return copy(reader, false);
    }
    // Only a forced VOR stream can be this large: any other falls back to stored.
    if (outcome.compressed_size > MAX_DATA_SIZE) {
      throw writer_error(writer_fault::size_too_large, entry.path,
                         "the VOR stream would take 4 GiB or more");
    }
    return outcome;
  }

  data_outcome copy(source_reader& reader, bool report_progress) {
    data_outcome outcome;
    std::uint32_t crc = 0;
    crc32_init(crc);
    for (std::string_view chunk = next_chunk(reader); !chunk.empty(); chunk = next_chunk(reader)) {
      crc32_update(crc, chunk.data(), static_cast<std::uint32_t>(chunk.size()));
      sink_.append(chunk);
      outcome.original_size += chunk.size();
      if (report_progress) advance(chunk.size());
    }
    outcome.compressed_size = outcome.original_size;
    outcome.crc = ~crc;
    return outcome;
  }

  // Relies on each chunk but the last being full: a short one in the middle would shift the block
  // boundaries, and the output would then depend on the thread count.
  data_outcome encode(source_reader& reader) {
    data_outcome outcome;
    outcome.method = METHOD_VOR;
    std::uint32_t crc = 0;
    crc32_init(crc);
    std::vector<std::uint8_t> encoded;
    for (std::string_view chunk = next_chunk(reader); !chunk.empty(); chunk = next_chunk(reader)) {
      crc32_update(crc, chunk.data(), static_cast<std::uint32_t>(chunk.size()));
      encoded.clear();
      outcome.compressed_size += vor_encode(as_bytes(chunk), encoded, threads_, options_.level);
      sink_.append(as_chars(encoded));
      outcome.original_size += chunk.size();
      advance(chunk.size());
    }
    outcome.crc = ~crc;
    return outcome;
  }

  // The view may lie in chunk_buffer_, which the next call overwrites, so a chunk must be used up
  // first. With 4 threads a chunk is 4 MiB, or 128 blocks.
  std::string_view next_chunk(source_reader& reader) {
    return reader.next(chunk_buffer_, threads_ * CHUNK_PER_THREAD);
  }

  // The sizes must fit 32 bits on arrival; stream_data turns away a VOR stream above MAX_DATA_SIZE
  // before it gets here.
  static void set_data_fields(planned_entry& plan, const data_outcome& data) {
    plan.header.method = plan.record.method = data.method;
    plan.header.original_size = plan.record.original_size =
        static_cast<std::uint32_t>(data.original_size);
    plan.header.compressed_size = plan.record.compressed_size =
        static_cast<std::uint32_t>(data.compressed_size);
    plan.header.crc = plan.record.crc = data.crc;
  }

  void append_header(planned_entry& plan) {
    // The position has to be read before the append, which moves it past the header.
    plan.record.header_pos = static_cast<std::int64_t>(sink_.position());
    std::string header;
    append_entry_header(plan.header, header);
    sink_.append(header);
  }

  void advance(std::uint64_t count) {
    // Directories and empty files would otherwise repeat the last report. The total comes from the
    // plans, so a source that changed size since can leave done_ above or below it.
    if (count == 0) return;
    done_ += count;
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
  std::string chunk_buffer_;  // one for every streamed entry
};

}  // namespace

// Runs the same planning as write_archive and discards the results, so both refuse the same
// entries. Faults in the options show up before those of the entry.
void validate_entry(const writer_entry& entry, const writer_options& options) {
  plan_archive_header(options);
  plan_entry(entry, options);
}

written_archive write_archive(byte_sink& sink, const std::vector<writer_entry>& entries,
                              const writer_options& options) {
  const archive_header_fields archive_header = plan_archive_header(options);
  std::vector<planned_entry> plans;
  plans.reserve(entries.size());
  std::uint64_t total = 0;
  for (const auto& entry : entries) {
    plans.push_back(plan_entry(entry, options));
    total += plans.back().data_size;
  }

  written_archive written;
  // Not necessarily 0, since the sink may already hold bytes ahead of the archive.
  written.archive_start = sink.position();
  std::string header;
  append_archive_header(archive_header, header);
  sink.append(header);

  archive_writer(sink, options, total).write_all(plans);
  written.entries.reserve(plans.size());
  // The records can be moved out only now, because header_pos, sizes and CRC are filled in while
  // the entries are written.
  for (auto& plan : plans) written.entries.push_back(std::move(plan.record));
  return written;
}

archive_image build_archive(const std::vector<writer_entry>& entries, const writer_options& options) {
  archive_image image;
  string_sink sink(image.bytes);
  // Assigns the base part alone, so image.bytes, which the sink has been filling, is left
  // untouched.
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
