/*
 * Turns each writer_entry into a planned_entry, filling the header to be encoded and the
 * entry_record that mirrors it side by side, and throws writer_error at the first rule an entry
 * breaks. plan_entry does this for one entry and reads no data: at most it asks the system for the
 * status of the source file. plan_entries runs it over the whole list, either on the calling
 * thread or as planning_jobs on the pool, each job filling its own slice of one shared vector.
 * plan_archive_header applies the same text encoding and size limit to the archive's own header.
 */
#include "archive/writing/entry_plan.hpp"

#include <algorithm>
#include <cerrno>
#include <deque>
#include <exception>
#include <new>
#include <string>

#include "archive/layout.hpp"
#include "archive/reading/stored_text.hpp"
#include "archive/writing/writer_error.hpp"
#include "concurrency/fallback_ladder.hpp"
#include "platform/file.hpp"
#include "platform/paths.hpp"

namespace vorn {
namespace {

// The subject and what go into the error alone: whose text it was, and which of its texts.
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
  // The cast keeps the bits, so a time of -1 is stored as FF FF FF FF.
  append_be32(record.payload, static_cast<std::uint32_t>(time));
  return record;
}

// Takes the size from the first place that has it: the bytes in memory, the status already noted
// in entry.seen, or a fresh stat. An empty source_file means data in memory even when there are no
// bytes, which gives 0.
std::uint64_t known_data_size(const writer_entry& entry) {
  if (entry.source_file.empty()) return entry.bytes.size();
  if (entry.seen) return entry.seen->size;
  file_status status;
  if (stat_path(entry.source_file, status) != 0) {
    throw writer_error(writer_fault::read_failed, "read", entry.source_file, errno);
  }
  if ((status.mode & MODE_DIRECTORY) != 0) {
    // The stat succeeded, so errno says nothing here and EISDIR is given by hand.
    throw writer_error(writer_fault::read_failed, "read", entry.source_file, EISDIR);
  }
  return static_cast<std::uint64_t>(status.size);
}

// A link's target is its data, given as bytes: a text the system can name.
void check_link(const writer_entry& entry) {
  const char* refusal = nullptr;
  if (entry.is_dir || !entry.source_file.empty()) {
    refusal = "a link's data are its target, given as bytes";
  } else if (entry.bytes.empty()) {
    refusal = "a link without a target";
  } else if (entry.bytes.size() > MAX_LINK_TARGET) {
    refusal = "a link target longer than 4,096 bytes";
  } else if (entry.bytes.find('\0') != std::string::npos) {
    refusal = "a link target holding a NUL";
  }
  if (refusal != nullptr) throw writer_error(writer_fault::invalid_entry, entry.path, refusal);
}

// Entries planned by one job: a run of them, up to the first refused.
constexpr std::size_t ENTRIES_PER_JOB = 256;

// Plans count_ neighbouring entries into the slots of the same index. It holds bare pointers into
// the caller's vectors, which must neither go away nor be resized before the job is through. What
// stopped a run is kept in failure_ or fallback_, to be read after wait().
class planning_job final : public pool_job {
 public:
  planning_job(const writer_entry* entries, planned_entry* plans, std::size_t count,
               const writer_options& options)
      : entries_(entries), plans_(plans), count_(count), options_(&options) {}

  // A want of memory is only noted, so that the runtime's reserve for
  // exceptions is not held by jobs waiting to be looked at.
  void run(unsigned /*worker*/) override {
    try {
      // The first throw ends the loop, so the failure kept is that of the earliest refused entry
      // of the run; the slots after it stay as they were made.
      for (std::size_t i = 0; i < count_; ++i) plans_[i] = plan_entry(entries_[i], *options_);
    } catch (const std::bad_alloc&) {
      fallback_.step_down(fallback::alone);
    } catch (...) {
      failure_ = std::current_exception();
    }
  }

  const std::exception_ptr& failure() const { return failure_; }
  fallback fell_back() const { return fallback_.rung(); }

 private:
  const writer_entry* entries_;
  planned_entry* plans_;
  std::size_t count_;
  const writer_options* options_;
  std::exception_ptr failure_;
  fallback_ladder fallback_;
};

}  // namespace

std::vector<planned_entry> plan_entries(const std::vector<writer_entry>& entries,
                                        const writer_options& options, worker_pool& pool) {
  std::vector<planned_entry> plans(entries.size());
  // What fits in one job gains nothing from the pool: 256 entries are planned here, 257 make two
  // jobs.
  if (pool.size() == 0 || entries.size() <= ENTRIES_PER_JOB) {
    for (std::size_t i = 0; i < entries.size(); ++i) plans[i] = plan_entry(entries[i], options);
    return plans;
  }
  std::deque<planning_job> jobs;  // where they stay put while they run
  for (std::size_t first = 0; first < entries.size(); first += ENTRIES_PER_JOB) {
    // The last job takes the rest: 600 entries give runs of 256, 256 and 88.
    jobs.emplace_back(&entries[first], &plans[first], std::min(ENTRIES_PER_JOB, entries.size() - first),
                      options);
  }
  {
    worker_pool::batch batch(pool);
    for (planning_job& job : jobs) batch.add(job);
  }
  // All jobs are waited for before any result is looked at: a throw below destroys jobs and plans,
  // which a running job would still be using.
  for (planning_job& job : jobs) job.wait();
  // Jobs stand in entry order, so the first one that failed holds the earliest refusal, whichever
  // worker finished first.
  for (const planning_job& job : jobs) {
    if (job.fell_back() == fallback::alone) throw std::bad_alloc();
    if (job.failure()) std::rethrow_exception(job.failure());
  }
  return plans;
}

// The plan points at the entry, which must therefore outlive it.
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
  if (entry.is_link) check_link(entry);

  entry_header_fields& header = plan.header;
  header.mtime = static_cast<std::uint32_t>(entry.mtime);
  record.mtime = entry.mtime;
  // A directory puts its whole path in the EXT_DIR record and leaves header.name empty; a file has
  // its base name in the header and its parent in the record, or no such record when it has no
  // parent.
  const std::string& dir_text = entry.is_dir ? entry.path : record.dir;
  if (!entry.is_dir) header.name = stored_text(options, entry.path, record.name, "the name");
  if (!dir_text.empty()) {
    header.records.push_back({EXT_DIR, stored_text(options, entry.path, dir_text, "the directory")});
  }
  // Each optional value goes both into an extension record and into the catalogue record, where
  // its flag tells a given zero from a value not given.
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
  if (entry.permissions) {
    // Extra bits are refused, not dropped: 04755 leaves 04000 here and throws, where masking would
    // quietly store 0755.
    if ((*entry.permissions & ~PERMISSION_BITS) != 0) {
      throw writer_error(writer_fault::invalid_entry, entry.path,
                         "permission bits beyond 0777 (set-id, sticky) are not stored");
    }
    extension_record record_bits{EXT_PERMISSIONS, PERMISSIONS_TAG};
    // The mode follows the tag as two bytes: 0644 becomes 01 A4.
    append_be16(record_bits.payload, *entry.permissions);
    header.records.push_back(std::move(record_bits));
    record.permissions = *entry.permissions;
    record.ext_flags |= HAS_PERMISSIONS;
  }
  if (entry.is_link) {
    header.records.push_back({EXT_LINK, LINK_TAG});
    record.is_link = 1;
  }
  if (!entry.text.empty()) {
    header.records.push_back({EXT_TEXT, stored_text(options, entry.path, entry.text, "the text")});
    record.aux_text = entry.text;
  }
  // Measured once the last record is in, as one added later would not be counted. The method,
  // sizes and CRC still to come have fixed widths and cannot change it. The limit also keeps the
  // cast to 16 bits below from losing anything.
  const std::size_t header_size = entry_header_size(header);
  if (header_size > MAX_HEADER_SIZE) {
    throw writer_error(writer_fault::header_too_large, entry.path,
                       "the entry header would take " + std::to_string(header_size) +
                           " bytes, more than 65,535");
  }
  record.header_size = static_cast<std::uint16_t>(header_size);

  // Left until last, so that an entry refused for its texts or header costs no stat.
  plan.data_size = known_data_size(entry);
  if (plan.data_size > MAX_DATA_SIZE) {
    throw writer_error(writer_fault::size_too_large, entry.path, "4 GiB or more of data");
  }
  return plan;
}

archive_header_fields plan_archive_header(const writer_options& options) {
  if (!is_archive_codeset(options.codeset)) {
    throw writer_error(writer_fault::unsupported_codeset, "archive",
                       "no code set " + std::to_string(options.codeset));
  }
  archive_header_fields header;
  header.codeset = options.codeset;
  if (!options.archive_text.empty()) {
    header.records.push_back(
        {EXT_TEXT, stored_text(options, "archive", options.archive_text, "the archive text")});
  }
  if (!options.run_command.empty()) {
    extension_record run{EXT_RUN, RUN_TAG};
    // This byte is written even when it is 0, so the command starts at the same place after the
    // tag either way.
    run.payload += static_cast<char>(options.run_in_temporary ? RUN_IN_TEMPORARY : 0);
    run.payload += options.run_command;
    header.records.push_back(std::move(run));
  }
  if (archive_header_size(header) > MAX_HEADER_SIZE) {
    throw writer_error(writer_fault::header_too_large, "archive",
                       "the archive header would take more than 65,535 bytes");
  }
  return header;
}

}  // namespace vorn
