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
#include "archive/writing/dictionary_job.hpp"
#include "archive/writing/entry_plan.hpp"
#include "archive/writing/group_job.hpp"
#include "archive/writing/header_encoding.hpp"
#include "archive/writing/piece_queue.hpp"
#include "archive/writing/replacing_file.hpp"
#include "archive/writing/source_reader.hpp"
#include "codec/crc32.hpp"
#include "codec/grouped.hpp"
#include "codec/vor_encoder.hpp"
#include "codec/vor_model.hpp"
#include "codec/x86_filter.hpp"
#include "codec/zstd_decoder.hpp"
#include "codec/zstd_encoder.hpp"

namespace vorn {
namespace {

// A large entry is cut into parts of 32 blocks (1 MiB), which the workers
// share; since each is a whole number of blocks, encoding them one by one
// gives the bytes of encoding all at once. An entry no larger is read and
// encoded whole. An entry read again in turn (its source changed size)
// streams through in chunks of a part per thread.
constexpr std::size_t PART_SIZE = 32 * VOR_BLOCK_SIZE;
static_assert(PART_SIZE == ZSTD_FRAME_SIZE, "a part of an entry is one frame of method 7");

// The clusters whose dictionaries train ahead of the one being encoded.
constexpr std::size_t DICTIONARIES_AHEAD = 14;

// The entries of one cluster, [first, end) of the plans, and its dictionary.
struct cluster {
  std::size_t first = 0;
  std::size_t end = 0;
  std::unique_ptr<dictionary_job> dictionary;  // once started
  bool written = false;                        // its dictionary entry
};

// The groups made ahead of the one being written: each takes a worker and
// the memory of its zstd state.
constexpr std::size_t GROUPS_AHEAD = 8;

// The members of one group, in order, and the job that makes it.
struct group {
  std::vector<group_job::member> members;  // until the job starts
  std::unique_ptr<group_job> job;
  bool written = false;  // its group entry
};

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
        pool_(pool), pieces_(pool, options.level, options.zstd.level) {
    report();
  }
  // Pieces that run wait for their dictionaries: those go only after them.
  ~archive_writer() {
    pieces_.drop_all();
    for (const cluster& each : clusters_) {
      if (each.dictionary) each.dictionary->wait();
    }
    for (const group& each : groups_) {
      if (each.job) each.job->wait();
    }
  }
  archive_writer(const archive_writer&) = delete;
  archive_writer& operator=(const archive_writer&) = delete;

  // Starts pieces as far ahead as the queue allows, and writes the oldest
  // each time, so that every entry is written in order as soon as it can be.
  // Returns the entries left out, in order, their plans marked.
  std::vector<left_out_entry> write_all(std::vector<planned_entry>& plans) {
    plan_groups(plans);
    plan_clusters(plans);
    std::size_t next_entry = 0;  // the entry whose piece comes next
    std::uint64_t next_offset = 0;  // in that entry, when large
    std::deque<planned_entry*> order;  // the entry of each piece started
    // Lets go of every piece read ahead; the next to start is entry `next`.
    const auto start_at = [&](std::size_t next) {
      pieces_.drop_all();
      order.clear();
      sources_.clear();
      next_entry = next;
      next_offset = 0;
    };
    const auto start_after = [&](const planned_entry& plan) {
      start_at(static_cast<std::size_t>(&plan - plans.data()) + 1);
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
      if (piece.first()) {
        const auto index = static_cast<std::size_t>(&plan - plans.data());
        if (dictionary_lacked_descriptor(index)) {
          // Its samples met a want of descriptors that the pieces read ahead
          // may have caused: with those let go, they are read again alone.
          start_at(index);
          clusters_[cluster_of_[index]].dictionary->work_alone();
          continue;
        }
        if (group_lacked_descriptor(index)) {
          start_at(index);
          groups_[group_of_[index]].job->work_alone();
          continue;
        }
        write_dictionary_before(index);
        write_group_before(index);
        start_entry();
      }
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
        if (group_of_[static_cast<std::size_t>(&plan - plans.data())] != NO_GROUP) {
          write_member(plan);
        } else {
          write_piece(plan, piece);
        }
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

  static bool starts_x86_code(std::string_view start) {
    return looks_like_x86_code(reinterpret_cast<const std::uint8_t*>(start.data()), start.size());
  }

  method_policy policy_of(const writer_entry& entry) const {
    return entry.method.value_or(options_.method);
  }

  // The method an entry's data are encoded with, before stored is chosen
  // for data that do not shrink.
  std::uint8_t method_of(const writer_entry& entry) const {
    switch (policy_of(entry)) {
      case method_policy::stored: return METHOD_STORED;
      case method_policy::vor: return METHOD_VOR;
      case method_policy::smallest: break;
    }
    return options_.compression;
  }

  // Whether an entry's data go through zstd, as far as its plan tells.
  bool zstd_data(const planned_entry& plan) const {
    return !plan.entry->is_dir && method_of(*plan.entry) == METHOD_ZSTD && plan.data_size != 0;
  }

  // Gathers the files of up to group_entry_limit bytes that zstd encodes
  // into groups, in order: a group ends before the file that would take it
  // past group_size. The entries between them stay as they are. Nothing
  // here depends on the number of threads.
  void plan_groups(const std::vector<planned_entry>& plans) {
    group_of_.assign(plans.size(), NO_GROUP);
    const std::uint64_t group_size = std::min<std::uint64_t>(options_.zstd.group_size, GROUP_SIZE_LIMIT);
    if (options_.compression != METHOD_ZSTD || group_size == 0) return;
    std::uint64_t held = 0;
    for (std::size_t index = 0; index < plans.size(); ++index) {
      const planned_entry& plan = plans[index];
      // The slice record must fit the header too. A link stays an entry of
      // its own: extraction reads its target apart, as it comes to it.
      if (!zstd_data(plan) || plan.entry->is_link || policy_of(*plan.entry) != method_policy::smallest ||
          plan.data_size > options_.zstd.group_entry_limit ||
          entry_header_size(plan.header) + 3 + GROUP_SLICE_PAYLOAD_SIZE > MAX_HEADER_SIZE) {
        continue;
      }
      if (groups_.empty() || held + plan.data_size > group_size) {
        groups_.emplace_back();
        held = 0;
      }
      groups_.back().members.push_back({plan.entry, plan.data_size});
      group_of_[index] = groups_.size() - 1;
      held += plan.data_size;
    }
  }

  // Cuts the entries that zstd encodes, and no group holds, into clusters,
  // each with its own dictionary, in order: a cluster ends once its files
  // hold cluster_size bytes. Nothing here depends on the number of threads.
  void plan_clusters(const std::vector<planned_entry>& plans) {
    plans_ = &plans;
    cluster_of_.assign(plans.size(), NO_CLUSTER);
    if (options_.compression != METHOD_ZSTD || options_.zstd.dictionary_size == 0) return;
    std::uint64_t held = 0;
    for (std::size_t index = 0; index < plans.size(); ++index) {
      if (!zstd_data(plans[index]) || group_of_[index] != NO_GROUP) continue;
      if (clusters_.empty() || held >= options_.zstd.cluster_size) {
        clusters_.push_back({index, index, nullptr, false});
        held = 0;
      }
      clusters_.back().end = index + 1;
      cluster_of_[index] = clusters_.size() - 1;
      held += plans[index].data_size;
    }
  }

  // Starts the dictionaries of the clusters up to `last` (and those ahead of
  // it) that are not started yet; without workers each runs at once.
  void start_dictionaries(std::size_t last) {
    const std::size_t end = std::min(clusters_.size(), last + 1 + DICTIONARIES_AHEAD);
    for (; next_dictionary_ < end; ++next_dictionary_) {
      cluster& started = clusters_[next_dictionary_];
      std::vector<const writer_entry*> entries;
      for (std::size_t index = started.first; index < started.end; ++index) {
        if (cluster_of_[index] == next_dictionary_) entries.push_back((*plans_)[index].entry);
      }
      started.dictionary = std::make_unique<dictionary_job>(
          std::move(entries), options_.zstd,
          ZSTD_FIRST_DICTIONARY_ID + static_cast<std::uint32_t>(next_dictionary_));
      if (pool_.size() == 0) {
        started.dictionary->work_alone();
      } else {
        pool_.submit(*started.dictionary);
      }
    }
  }

  // Starts the jobs of the groups up to `last` (and those ahead of it) that
  // are not started yet; without workers each runs at once.
  void start_groups(std::size_t last) {
    const std::size_t end = std::min(groups_.size(), last + 1 + GROUPS_AHEAD);
    for (; next_group_ < end; ++next_group_) {
      group& started = groups_[next_group_];
      started.job = std::make_unique<group_job>(std::move(started.members), options_.zstd.level);
      if (pool_.size() == 0) {
        started.job->work_alone();
      } else {
        pool_.submit(*started.job);
      }
    }
  }

  // Whether entry `index` begins a group whose entry, not yet written, could
  // not read its members for want of a descriptor.
  bool group_lacked_descriptor(std::size_t index) {
    if (group_of_[index] == NO_GROUP) return false;
    group& owner = groups_[group_of_[index]];
    if (owner.written) return false;
    start_groups(group_of_[index]);
    owner.job->wait();
    return owner.job->lacked_descriptor();
  }

  // Before the first member of a group: the group entry, where the group
  // holds any member.
  void write_group_before(std::size_t index) {
    if (group_of_[index] == NO_GROUP) return;
    group& owner = groups_[group_of_[index]];
    if (owner.written) return;
    owner.written = true;
    start_groups(group_of_[index]);
    group_job& job = *owner.job;
    job.wait();
    job.members();  // throws where memory ran short
    // The groups before this one are written: their jobs go.
    for (std::size_t done = 0; done < group_of_[index]; ++done) groups_[done].job.reset();
    if (!job.holds_any()) return;
    writer_entry entry = file_entry(GROUP_ENTRY_NAME, {});
    planned_entry plan = plan_entry(entry, options_);
    plan.header.records.push_back({EXT_GROUP, std::string(GROUP_TAG, GROUP_PAYLOAD_SIZE)});
    set_data_fields(plan, {job.method(), job.original_size(), job.data().size(), job.crc()});
    append_header(plan);
    sink_.append(as_chars(job.data()));
  }

  // A member of a group: its header alone, its bytes being in the group; or,
  // where the group could not take them, the entry read again in turn.
  void write_member(planned_entry& plan) {
    const std::size_t index = static_cast<std::size_t>(&plan - plans_->data());
    const group& owner = groups_[group_of_[index]];
    const std::vector<group_job::member>& members = owner.job->members();
    const auto held = std::find_if(members.begin(), members.end(), [&](const group_job::member& each) {
      return each.entry == plan.entry;
    });
    if (held == members.end() || !held->held) {
      source_reader reader(*plan.entry);
      write_read_again(plan, reader, done_);
      return;
    }
    std::string slice(GROUP_SLICE_TAG, sizeof GROUP_SLICE_TAG - 1);
    append_be32(slice, held->offset);
    plan.header.records.push_back({EXT_GROUP_SLICE, std::move(slice)});
    plan.record.slice_offset = held->offset;
    set_data_fields(plan, {METHOD_GROUPED, held->planned, 0, held->crc});
    append_header(plan);
    advance_to(done_ + held->planned);
  }

  piece_encoding encoding_of(const planned_entry& plan) {
    const auto index = static_cast<std::size_t>(&plan - plans_->data());
    piece_encoding encoding{method_of(*plan.entry), nullptr};
    if (cluster_of_[index] != NO_CLUSTER) {
      start_dictionaries(cluster_of_[index]);
      encoding.dictionary = clusters_[cluster_of_[index]].dictionary.get();
    }
    return encoding;
  }

  // Whether entry `index` begins a cluster whose dictionary, not yet written,
  // could not read its samples for want of a descriptor.
  bool dictionary_lacked_descriptor(std::size_t index) {
    if (cluster_of_[index] == NO_CLUSTER) return false;
    cluster& owner = clusters_[cluster_of_[index]];
    if (owner.written) return false;
    // Not started yet where the entry's first piece read nothing: its
    // source could not be opened.
    start_dictionaries(cluster_of_[index]);
    owner.dictionary->wait();
    return owner.dictionary->lacked_descriptor();
  }

  // Before the first entry of a cluster: the cluster's dictionary entry,
  // where its samples taught one.
  void write_dictionary_before(std::size_t index) {
    if (cluster_of_[index] == NO_CLUSTER) return;
    cluster& owner = clusters_[cluster_of_[index]];
    if (owner.written) return;
    owner.written = true;
    start_dictionaries(cluster_of_[index]);
    owner.dictionary->wait();
    if (owner.dictionary->dictionary() == nullptr) return;
    writer_entry entry = file_entry(DICTIONARY_ENTRY_NAME, {});
    planned_entry plan = plan_entry(entry, options_);
    plan.header.records.push_back({EXT_DICTIONARY, dictionary_mark(owner.dictionary->id())});
    const std::vector<std::uint8_t>& encoded = owner.dictionary->encoded();
    set_data_fields(plan, {METHOD_ZSTD, owner.dictionary->original_size(), encoded.size(),
                           owner.dictionary->crc()});
    append_header(plan);
    sink_.append(as_chars(encoded));
    // The clusters before this one are written: their dictionaries go.
    for (std::size_t done = 0; done < cluster_of_[index]; ++done) clusters_[done].dictionary.reset();
  }

  static std::string dictionary_mark(std::uint32_t id) {
    std::string payload(DICTIONARY_TAG, sizeof DICTIONARY_TAG - 1);
    append_be32(payload, id);
    return payload;
  }

  // The dictionary a plan's data are encoded with on this thread.
  const zstd_encoding_dictionary* dictionary_of(const planned_entry& plan) {
    return encoding_of(plan).dictionary != nullptr ? data_dictionary(plan) : nullptr;
  }
  const zstd_encoding_dictionary* data_dictionary(const planned_entry& plan) {
    dictionary_job& job = *clusters_[cluster_of_[static_cast<std::size_t>(&plan - plans_->data())]].dictionary;
    job.wait();
    return job.dictionary();
  }

  std::size_t piece_hold(const planned_entry& plan, std::uint64_t offset) const {
    if (group_of_[static_cast<std::size_t>(&plan - plans_->data())] != NO_GROUP) return 1;
    return static_cast<std::size_t>(std::min<std::uint64_t>(plan.data_size - offset, PART_SIZE)) + 1;
  }

  // Starts the piece of `plan` at `offset`; true when it is the entry's last.
  bool start_piece(const planned_entry& plan, std::uint64_t offset) {
    const writer_entry& entry = *plan.entry;
    const auto index = static_cast<std::size_t>(&plan - plans_->data());
    if (entry.is_dir || group_of_[index] != NO_GROUP) {
      // A member's bytes are read by its group's job, started here.
      if (group_of_[index] != NO_GROUP) start_groups(group_of_[index]);
      pieces_.add(std::make_unique<data_piece>(entry));
      return true;
    }
    if (small(plan)) {
      pieces_.add(std::make_unique<data_piece>(entry, plan.data_size, encoding_of(plan)));
      return true;
    }
    if (offset == 0) {
      // The parts share one reader, open until the entry is written. A
      // failure to open or to read its start (writer_error,
      // source_refused) waits for the entry's turn, as a read would.
      try {
        sources_.push_back(std::make_unique<source_reader>(entry));
        parts_x86_ = starts_x86_code(sources_.back()->read_at(peek_buffer_, X86_HEADER_REACH, 0));
      } catch (const std::runtime_error&) {
        pieces_.add(std::make_unique<data_piece>(entry, std::current_exception()));
        return true;
      }
    }
    const auto planned = static_cast<std::size_t>(std::min<std::uint64_t>(plan.data_size - offset, PART_SIZE));
    const bool last = offset + planned == plan.data_size;
    piece_encoding encoding = encoding_of(plan);
    encoding.x86 = parts_x86_;
    pieces_.add(std::make_unique<data_piece>(entry, *sources_.back(), offset, planned, last, encoding));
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
    const bool encoded_kept = policy == method_policy::vor ||
                              (policy == method_policy::smallest && encoded.size() < raw.size());
    const std::string_view stored = encoded_kept ? as_chars(encoded) : raw;
    set_data_fields(plan, {encoded_kept ? method_of(*plan.entry) : METHOD_STORED, raw.size(),
                           stored.size(), piece.crc()});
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
      parts_.outcome.method = method_of(*plan.entry);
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
      const std::string_view stored =
          parts_.outcome.method != METHOD_STORED ? as_chars(piece.encoded()) : raw;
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
    outcome.method = method_of(*plan.entry);
    const zstd_encoding_dictionary* dictionary =
        outcome.method == METHOD_ZSTD ? dictionary_of(plan) : nullptr;
    if (outcome.method == METHOD_ZSTD && !zstd_encoder_) {
      zstd_encoder_ = std::make_unique<zstd_encoder>(options_.zstd.level);
    }
    std::uint32_t crc = 0;
    crc32_init(crc);
    std::vector<std::uint8_t> encoded;
    bool x86 = false;
    for (std::string_view chunk = next_chunk(reader); !chunk.empty(); chunk = next_chunk(reader)) {
      if (outcome.original_size == 0) x86 = starts_x86_code(chunk);
      crc32_update(crc, chunk.data(), static_cast<std::uint32_t>(chunk.size()));
      std::string_view stored = chunk;
      if (outcome.method == METHOD_VOR) {
        encoded.clear();
        vor_encode(as_bytes(chunk), encoded, threads_, options_.level);
        stored = as_chars(encoded);
      } else if (outcome.method == METHOD_ZSTD) {
        // Chunks are whole parts, so the frames are those the parts make.
        encoded.clear();
        zstd_encoder_->encode(as_bytes(chunk), dictionary, encoded, x86);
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
  // says: stored instead, from a second reading, when they did not come out
  // smaller and the entry lets it.
  data_outcome settled(const writer_entry& entry, source_reader& reader, std::uint64_t data_start,
                       const data_outcome& outcome) {
    if (outcome.method == METHOD_STORED) return outcome;
    if (policy_of(entry) == method_policy::smallest && outcome.compressed_size >= outcome.original_size) {
      sink_.cut(data_start);
      reader.restart();
      return copy(reader);
    }
    // Only a forced VOR stream can be this large: any other falls back to stored.
    if (outcome.compressed_size > MAX_DATA_SIZE) {
      throw writer_error(writer_fault::size_too_large, entry.path,
                         "the encoded data would take 4 GiB or more");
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

  static constexpr std::size_t NO_CLUSTER = static_cast<std::size_t>(-1);
  static constexpr std::size_t NO_GROUP = static_cast<std::size_t>(-1);

  byte_sink& sink_;
  const writer_options& options_;
  unsigned threads_;
  std::uint64_t total_;
  std::uint64_t done_ = 0;
  std::string chunk_buffer_;  // for entries read on this thread
  std::string peek_buffer_;   // the start of a large entry
  bool parts_x86_ = false;    // whether the large entry being started is x86 code
  entry_in_parts parts_;
  std::uint64_t entry_start_ = 0;
  std::uint64_t entry_progress_start_ = 0;
  std::vector<left_out_entry> left_out_;
  // The readers of the large entries whose parts are started, oldest first.
  std::deque<std::unique_ptr<source_reader>> sources_;
  worker_pool& pool_;
  const std::vector<planned_entry>* plans_ = nullptr;
  std::vector<std::size_t> cluster_of_;  // each plan's cluster, or NO_CLUSTER
  std::vector<cluster> clusters_;        // their jobs run before the pieces that wait for them
  std::size_t next_dictionary_ = 0;      // the first cluster whose dictionary is not started
  std::vector<std::size_t> group_of_;    // each plan's group, or NO_GROUP
  std::vector<group> groups_;            // their jobs run before the pieces that wait for them
  std::size_t next_group_ = 0;           // the first group whose job is not started
  std::unique_ptr<zstd_encoder> zstd_encoder_;  // for entries read again on this thread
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
