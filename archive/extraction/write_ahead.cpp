#include "archive/extraction/write_ahead.hpp"

#include <algorithm>
#include <new>
#include <utility>

#include "archive/reading/decode_ahead.hpp"
#include "codec/result_code.hpp"

namespace vorn {
namespace {

// Writers beyond a few gain nothing on one volume. The entries owed keep
// them busy while one waits on a slow file, and stay within what decoding
// ahead holds anyway.
constexpr unsigned MOST_WRITERS = 4;
constexpr std::size_t MOST_OWED = 256;
// Jobs go to the writers in batches: waking a sleeping writer costs the
// calling thread a system call, and the writer's core an interrupt.
constexpr std::size_t BATCH = 16;

}  // namespace

struct write_ahead::write_job final : pool_job {
  write_job(archive_handle& archive, const extraction& step, const entry_record& record,
            std::size_t place)
      : handle(archive),
        entry(record),
        turn(place),
        directory(step.directory()),
        name(step.name()),
        relative(step.relative()) {}

  // A job must not throw. Memory that runs out on a writer, beside what the
  // others hold, leaves the entry to its turn, as a want of descriptors does.
  void run(unsigned /*worker*/) override {
    try {
      written = decoded ? write_decoded_entry(directory, name, entry, decoded->transfer,
                                                    decoded->result)
                        : write_read_entry(handle, directory, name, entry);
    } catch (const std::bad_alloc&) {
      written = write_outcome{};
      written.result = ERR_NO_MEMORY;
      written.fallback.step_down(fallback::alone);
    }
  }

  archive_handle& handle;
  const entry_record& entry;
  const std::size_t turn;
  const directory_handle directory;
  const std::string name;
  std::string relative;
  std::unique_ptr<decode_ahead::decoded_entry> decoded;  // null: read by the stored method
  write_outcome written;
  bool done = false;  // written already, by the calling thread: not for the writers
};

write_ahead::write_ahead(archive_handle& handle) : handle_(handle) {
  const unsigned threads = decode_threads();
  if (threads <= 1 || handle.fallback.rung() == fallback::alone) return;
  try {
    writers_ = std::make_unique<worker_pool>(std::min(threads, MOST_WRITERS));
  } catch (const std::bad_alloc&) {
    return;  // every entry is written at its turn
  }
  if (writers_->size() == 0) writers_.reset();
}

write_ahead::~write_ahead() { abandon(); }

bool write_ahead::full() const { return started_.size() >= MOST_OWED; }

// Stored data are read on the writer, by positional reads that leave the
// archive's position alone, and a group's slice is taken there from the
// group, decoded ahead or then; VOR and method-7 data must have been
// decoded ahead.
bool write_ahead::start(const extraction& step, const entry_record& entry, std::size_t turn) {
  if (!writers_ || entry.is_dir || !step.ready_for_writer()) return false;
  std::unique_ptr<decode_ahead::decoded_entry> decoded;
  decode_ahead* workers = nullptr;
  if (entry.method == METHOD_VOR || entry.method == METHOD_ZSTD) {
    workers = decoding_workers(handle_, true);
    if (workers == nullptr) return false;
    decoded = workers->claim(entry, true);
    if (!decoded) return false;
  } else if (entry.method != METHOD_STORED && entry.method != METHOD_GROUPED) {
    return false;
  }
  try {
    started_.push_back(std::make_unique<write_job>(handle_, step, entry, turn));
  } catch (const std::bad_alloc&) {
    if (decoded) workers->retire(std::move(decoded));
    return false;
  }
  started_.back()->decoded = std::move(decoded);
  if (started_.size() - submitted_ >= BATCH) submit_all();
  return true;
}

void write_ahead::submit_all() {
  if (submitted_ == started_.size()) return;
  worker_pool::batch jobs(*writers_);
  for (; submitted_ < started_.size(); ++submitted_) {
    if (!started_[submitted_]->done) jobs.add(*started_[submitted_]);
  }
}

void write_ahead::add_made(const extraction& step, const entry_record& entry, std::size_t turn,
                           int result) {
  started_.push_back(std::make_unique<write_job>(handle_, step, entry, turn));
  write_job& job = *started_.back();
  job.done = true;
  job.written.result = result;
  job.written.made = result == OK;
}

// Every entry started goes to the writers first, so that none of them waits
// idle while the oldest is written.
write_ahead::outcome write_ahead::take_oldest() {
  submit_all();
  std::unique_ptr<write_job> job = std::move(started_.front());
  started_.pop_front();
  --submitted_;
  job->wait();
  outcome taken{std::move(job->written), &job->entry, job->turn, std::move(job->relative)};
  give_back(*job);
  return taken;
}

void write_ahead::give_back(write_job& job) {
  if (job.decoded) decoding_workers(handle_, true)->retire(std::move(job.decoded));
}

// Newest first, so that a directory made ahead is empty by its turn. Jobs
// never submitted are dropped unwritten.
void write_ahead::abandon() {
  for (std::size_t i = 0; i < submitted_; ++i) started_[i]->wait();
  while (!started_.empty()) {
    write_job& job = *started_.back();
    if (job.written.made) {
      if (job.entry.is_dir) {
        job.directory.remove_directory(job.name);
      } else {
        job.directory.remove_file(job.name);
      }
    }
    give_back(job);
    started_.pop_back();
  }
  submitted_ = 0;
}

}  // namespace vorn
