#include "archive/writer.hpp"

#include <algorithm>
#include <span>
#include <string_view>
#include <utility>

#include "archive/current_layout.hpp"
#include "archive/header_encoding.hpp"
#include "archive/replacing_file.hpp"
#include "archive/stored_text.hpp"
#include "codec/crc32.hpp"
#include "codec/vor_encoder.hpp"
#include "codec/vor_model.hpp"
#include "platform/paths.hpp"

namespace vorn {
namespace {

constexpr std::uint64_t MAX_DATA_SIZE = 0xFFFFFFFFu;
// Blocks each encoding thread gets per chunk: chunks stay a multiple of the
// block size, so chunked encoding gives the bytes of encoding all at once.
constexpr std::size_t BLOCKS_PER_THREAD = 32;

writer_entry entry_named(std::string path, std::int32_t mtime) {
  writer_entry entry;
  entry.path = std::move(path);
  entry.mtime = mtime;
  return entry;
}

// An entry checked and encoded up to what its data will tell.
struct planned_entry {
  const writer_entry* entry = nullptr;
  entry_header_fields header;
  entry_record record;
  std::uint64_t data_size = 0;  // as known before reading, for progress
};

std::string stored_text(const writer_options& options, const std::string& subject,
                        const std::string& text, const char* what) {
  std::string stored;
  if (!encode_stored_text(options.codeset, text, stored)) {
    throw writer_error(writer_fault::unrepresentable_text, subject,
                       std::string(what) + " cannot be stored in code set " +
                           std::to_string(options.codeset));
  }
  return stored;
}

std::string be32_bytes(std::uint32_t value) {
  std::string bytes;
  append_be32(bytes, value);
  return bytes;
}

// A time record: the prefix byte (0) and the time.
extension_record time_record(std::uint8_t type, std::int32_t time) {
  extension_record record{type, std::string(1, '\0')};
  append_be32(record.payload, static_cast<std::uint32_t>(time));
  return record;
}

std::uint64_t known_data_size(const writer_entry& entry) {
  if (entry.source_file.empty()) return entry.bytes.size();
  file_status status;
  if (stat_path(entry.source_file, status) != 0 || (status.mode & MODE_DIRECTORY) != 0) {
    throw writer_error(writer_fault::read_failed, entry.path, "cannot read the source file");
  }
  return static_cast<std::uint64_t>(status.size);
}

planned_entry plan_entry(const writer_entry& entry, const writer_options& options) {
  planned_entry plan;
  plan.entry = &entry;
  entry_record& record = plan.record;
  // The reader splits a directory's path this way; a file's is split the same.
  record.name = path_basename(entry.path);
  record.dir = path_dirname(entry.path);
  record.is_dir = entry.is_dir ? 1 : 0;
  if (record.name.empty()) {
    throw writer_error(writer_fault::invalid_entry, entry.path, "the entry has no name");
  }
  if (entry.is_dir && (!entry.bytes.empty() || !entry.source_file.empty())) {
    throw writer_error(writer_fault::invalid_entry, entry.path, "a directory holds no data");
  }
  if (!entry.bytes.empty() && !entry.source_file.empty()) {
    throw writer_error(writer_fault::invalid_entry, entry.path, "data given twice");
  }

  entry_header_fields& header = plan.header;
  header.mtime = static_cast<std::uint32_t>(entry.mtime);
  record.mtime = entry.mtime;
  const std::string& dir_text = entry.is_dir ? entry.path : record.dir;
  if (!entry.is_dir) header.name = stored_text(options, entry.path, record.name, "the name");
  if (!dir_text.empty()) {
    header.records.push_back({EXT_DIR, stored_text(options, entry.path, dir_text, "the directory")});
  }
  if (entry.ctime) {
    header.records.push_back(time_record(EXT_CTIME, *entry.ctime));
    record.ctime = *entry.ctime;
    record.ext_flags |= HAS_CTIME;
  }
  if (entry.atime) {
    header.records.push_back(time_record(EXT_ATIME, *entry.atime));
    record.atime = *entry.atime;
    record.ext_flags |= HAS_ATIME;
  }
  if (entry.attributes) {
    header.records.push_back({EXT_ATTRIBUTES, be32_bytes(*entry.attributes)});
    record.attributes = *entry.attributes;
    record.ext_flags |= HAS_ATTRIBUTES;
  }
  if (!entry.text.empty()) {
    header.records.push_back({EXT_TEXT, stored_text(options, entry.path, entry.text, "the text")});
    record.aux_text = entry.text;
  }
  const std::size_t header_size = entry_header_size(header);
  if (header_size > MAX_HEADER_SIZE) {
    throw writer_error(writer_fault::header_too_large, entry.path,
                       "the entry header would take " + std::to_string(header_size) +
                           " bytes, more than 65,535");
  }
  record.header_size = static_cast<std::uint16_t>(header_size);

  plan.data_size = known_data_size(entry);
  if (plan.data_size > MAX_DATA_SIZE) {
    throw writer_error(writer_fault::size_too_large, entry.path, "4 GiB or more of data");
  }
  return plan;
}

archive_header_fields plan_archive_header(const writer_options& options) {
  if (!writable_codeset(options.codeset)) {
    throw writer_error(writer_fault::unsupported_codeset, "archive",
                       "no code set " + std::to_string(options.codeset));
  }
  archive_header_fields header;
  header.codeset = options.codeset;
  if (!options.archive_text.empty()) {
    header.records.push_back(
        {EXT_TEXT, stored_text(options, "archive", options.archive_text, "the archive text")});
  }
  if (archive_header_size(header) > MAX_HEADER_SIZE) {
    throw writer_error(writer_fault::header_too_large, "archive",
                       "the archive header would take more than 65,535 bytes");
  }
  return header;
}

std::string_view as_chars(const std::vector<std::uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::span<const std::uint8_t> as_bytes(std::string_view chars) {
  return {reinterpret_cast<const std::uint8_t*>(chars.data()), chars.size()};
}

// The data of one entry, chunk by chunk, from memory or from its source file.
class data_reader {
 public:
  data_reader(const writer_entry& entry, std::size_t chunk_size)
      : entry_(entry), chunk_size_(chunk_size) {
    if (entry.source_file.empty()) return;
    if (!file_.open(entry.source_file, OPEN_BINARY | OPEN_READ_ONLY, SHARE_DENY_WRITE,
                    PERMISSION_READ)) {
      throw writer_error(writer_fault::read_failed, entry.path, "cannot open the source file");
    }
    buffer_.resize(chunk_size);
  }

  // The next chunk; empty at the end.
  std::string_view next() {
    std::string_view chunk;
    if (!file_.is_open()) {
      chunk = std::string_view(entry_.bytes).substr(offset_, chunk_size_);
    } else {
      std::size_t filled = 0;
      while (filled < chunk_size_) {
        const int count = file_.read(buffer_.data() + filled, static_cast<int>(chunk_size_ - filled));
        if (count < 0) {
          throw writer_error(writer_fault::read_failed, entry_.path, "cannot read the source file");
        }
        if (count == 0) break;
        filled += static_cast<std::size_t>(count);
      }
      chunk = std::string_view(buffer_.data(), filled);
    }
    offset_ += chunk.size();
    if (offset_ > MAX_DATA_SIZE) {
      throw writer_error(writer_fault::size_too_large, entry_.path, "grew to 4 GiB or more");
    }
    return chunk;
  }

  // Starts the data over, for a second pass.
  void restart() {
    offset_ = 0;
    if (file_.is_open() && file_.seek(0, 0) != 0) {
      throw writer_error(writer_fault::read_failed, entry_.path, "cannot read the source file");
    }
  }

 private:
  const writer_entry& entry_;
  std::size_t chunk_size_;
  file_handle file_;
  std::string buffer_;
  std::uint64_t offset_ = 0;
};

struct data_outcome {
  std::uint8_t method = METHOD_STORED;
  std::uint64_t original_size = 0;
  std::uint64_t compressed_size = 0;
  std::uint32_t crc = 0;
};

class archive_writer {
 public:
  archive_writer(byte_sink& sink, const writer_options& options, std::uint64_t total)
      : sink_(sink), options_(options), threads_(std::max(options.threads, 1u)), total_(total) {
    report();
  }

  void write(planned_entry& plan) {
    entry_record& record = plan.record;
    record.header_pos = static_cast<std::int64_t>(sink_.position());
    std::string header;
    append_entry_header(plan.header, header);
    sink_.append(header);
    if (plan.entry->is_dir) return;

    const data_outcome data = write_data(*plan.entry);
    record.method = data.method;
    record.original_size = static_cast<std::uint32_t>(data.original_size);
    record.compressed_size = static_cast<std::uint32_t>(data.compressed_size);
    record.crc = data.crc;
    std::string fields(1, static_cast<char>(record.method));
    append_be32(fields, record.original_size);
    append_be32(fields, record.compressed_size);
    append_be32(fields, record.crc);
    sink_.patch(sink_position(record.header_pos) + ENTRY_METHOD_OFFSET, fields);
  }

 private:
  static std::uint64_t sink_position(std::int64_t position) {
    return static_cast<std::uint64_t>(position);
  }

  data_outcome write_data(const writer_entry& entry) {
    const method_policy policy = entry.method.value_or(options_.method);
    data_reader reader(entry, threads_ * BLOCKS_PER_THREAD * VOR_BLOCK_SIZE);
    const std::uint64_t data_start = sink_.position();
    if (policy == method_policy::stored) return copy(reader, true);
    data_outcome outcome = encode(reader);
    if (policy == method_policy::smallest && outcome.compressed_size >= outcome.original_size) {
      sink_.cut(data_start);
      reader.restart();
      return copy(reader, false);
    }
    // Only a forced VOR stream can be this large: any other falls back to stored.
    if (outcome.compressed_size > MAX_DATA_SIZE) {
      throw writer_error(writer_fault::size_too_large, entry.path,
                         "the VOR stream would take 4 GiB or more");
    }
    return outcome;
  }

  data_outcome copy(data_reader& reader, bool report_progress) {
    data_outcome outcome;
    std::uint32_t crc = 0;
    crc32_init(crc);
    for (std::string_view chunk = reader.next(); !chunk.empty(); chunk = reader.next()) {
      crc32_update(crc, chunk.data(), static_cast<std::uint32_t>(chunk.size()));
      sink_.append(chunk);
      outcome.original_size += chunk.size();
      if (report_progress) advance(chunk.size());
    }
    outcome.compressed_size = outcome.original_size;
    outcome.crc = ~crc;
    return outcome;
  }

  data_outcome encode(data_reader& reader) {
    data_outcome outcome;
    outcome.method = METHOD_VOR;
    std::uint32_t crc = 0;
    crc32_init(crc);
    std::vector<std::uint8_t> encoded;
    for (std::string_view chunk = reader.next(); !chunk.empty(); chunk = reader.next()) {
      crc32_update(crc, chunk.data(), static_cast<std::uint32_t>(chunk.size()));
      encoded.clear();
      outcome.compressed_size += vor_encode(as_bytes(chunk), encoded, threads_);
      sink_.append(as_chars(encoded));
      outcome.original_size += chunk.size();
      advance(chunk.size());
    }
    outcome.crc = ~crc;
    return outcome;
  }

  void advance(std::uint64_t count) {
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
};

}  // namespace

writer_entry& writer_entry::with_ctime(std::int32_t time) {
  ctime = time;
  return *this;
}

writer_entry& writer_entry::with_atime(std::int32_t time) {
  atime = time;
  return *this;
}

writer_entry& writer_entry::with_attributes(std::uint32_t bits) {
  attributes = bits;
  return *this;
}

writer_entry& writer_entry::with_text(std::string value) {
  text = std::move(value);
  return *this;
}

writer_entry& writer_entry::with_method(method_policy policy) {
  method = policy;
  return *this;
}

writer_entry file_entry(std::string path, std::string bytes, std::int32_t mtime) {
  writer_entry entry = entry_named(std::move(path), mtime);
  entry.bytes = std::move(bytes);
  return entry;
}

writer_entry source_entry(std::string path, std::string source_file, std::int32_t mtime) {
  writer_entry entry = entry_named(std::move(path), mtime);
  entry.source_file = std::move(source_file);
  return entry;
}

writer_entry directory_entry(std::string path, std::int32_t mtime) {
  writer_entry entry = entry_named(std::move(path), mtime);
  entry.is_dir = true;
  return entry;
}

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
  written.archive_start = sink.position();
  std::string header;
  append_archive_header(archive_header, header);
  sink.append(header);

  archive_writer writer(sink, options, total);
  written.entries.reserve(plans.size());
  for (auto& plan : plans) {
    writer.write(plan);
    written.entries.push_back(std::move(plan.record));
  }
  return written;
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
