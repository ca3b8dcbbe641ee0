#include "concurrency/worker_pool.hpp"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <exception>
#include <mutex>

namespace vorn {
namespace {

std::atomic<unsigned> configured_threads{0};  // 0: one per hardware thread

}  // namespace

// A thread the system refuses (a process limit, no memory for its stack)
// ends the starting: the pool goes on with the workers it has.
worker_pool::worker_pool(unsigned workers) {
  try {
    starts_.reserve(workers);  // so that each start keeps its place
    threads_.reserve(workers);
    for (unsigned i = 0; i < workers; ++i) {
      starts_.push_back({this, i});
      threads_.push_back(std::make_unique<system_thread>(
          [](void* start) {
            const auto& worker = *static_cast<const worker_start*>(start);
            worker.pool->work(worker.worker);
          },
          &starts_.back()));
    }
  } catch (const std::exception&) {
    // Fewer workers than asked for, perhaps none.
  }
}

worker_pool::~worker_pool() { stop(); }

void worker_pool::stop() {
  {
    std::lock_guard<system_mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  threads_.clear();  // each waits for its thread
}

void worker_pool::submit(pool_job& job) {
  batch one(*this);
  one.add(job);
}

// Nothing reaches the workers before the batch ends, so the jobs are linked
// without the lock.
void worker_pool::batch::add(pool_job& job) {
  job.pool_ = &pool_;
  job.finished_ = false;
  job.next_ = nullptr;
  if (last_ != nullptr) {
    last_->next_ = &job;
  } else {
    first_ = &job;
  }
  last_ = &job;
  ++count_;
}

worker_pool::batch::~batch() {
  if (count_ == 0) return;
  {
    std::lock_guard<system_mutex> lock(pool_.mutex_);
    if (pool_.last_ != nullptr) {
      pool_.last_->next_ = first_;
    } else {
      pool_.first_ = first_;
    }
    pool_.last_ = last_;
  }
  // A worker for each job, and no more: those woken for nothing would only
  // go back to sleep.
  if (count_ >= pool_.size()) {
    pool_.wake_.notify_all();
  } else {
    for (unsigned i = 0; i < count_; ++i) pool_.wake_.notify_one();
  }
}

bool worker_pool::has_waiting_jobs() {
  std::lock_guard<system_mutex> lock(mutex_);
  return first_ != nullptr;
}

void worker_pool::work(unsigned worker) {
  for (;;) {
    pool_job* job = nullptr;
    {
      std::lock_guard<system_mutex> lock(mutex_);
      wake_.wait(mutex_, [this] { return stopping_ || first_ != nullptr; });
      if (first_ == nullptr) return;
      job = first_;
      first_ = job->next_;
      if (first_ == nullptr) last_ = nullptr;
    }
    job->run(worker);
    bool awaited = false;
    {
      std::lock_guard<system_mutex> lock(mutex_);
      job->finished_ = true;  // from here on the submitter may destroy it
      awaited = job->awaited_;
    }
    // Only the submitter waiting for this job is woken, not at every job.
    if (awaited) finished_.notify_all();
  }
}

void pool_job::wait() {
  if (pool_ == nullptr) return;
  std::lock_guard<system_mutex> lock(pool_->mutex_);
  awaited_ = true;
  pool_->finished_.wait(pool_->mutex_, [this] { return finished_; });
  awaited_ = false;
}

// VORN_THREADS, when set to a positive number, replaces the hardware's count,
// so that runs on one thread and on many can be compared from outside.
unsigned default_threads() {
  if (const char* setting = std::getenv("VORN_THREADS")) {
    const long threads = std::strtol(setting, nullptr, 10);
    if (threads > 0) return static_cast<unsigned>(std::min(threads, 256L));
  }
  return hardware_threads();
}

unsigned decode_threads() {
  const unsigned configured = configured_threads.load();
  if (configured != 0) return configured;
  static const unsigned threads = default_threads();
  return threads;
}

void set_decode_threads(unsigned threads) { configured_threads.store(threads); }

}  // namespace vorn
