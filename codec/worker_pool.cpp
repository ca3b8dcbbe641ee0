#include "codec/worker_pool.hpp"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>

namespace vorn {
namespace {

std::atomic<unsigned> configured_threads{0};  // 0: one per hardware thread

}  // namespace

worker_pool::worker_pool(unsigned workers) : starts_(workers) {
  threads_.reserve(workers);
  try {
    for (unsigned i = 0; i < workers; ++i) {
      starts_[i] = {this, i};
      threads_.push_back(std::make_unique<system_thread>(
          [](void* start) {
            const auto& worker = *static_cast<const worker_start*>(start);
            worker.pool->work(worker.worker);
          },
          &starts_[i]));
    }
  } catch (...) {
    stop();  // the workers already started
    throw;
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

void worker_pool::enqueue(std::unique_ptr<queued_job> job) {
  {
    std::lock_guard<system_mutex> lock(mutex_);
    job->done.pool_ = this;
    job->done.finished_ = false;
    queue_.push_back(std::move(job));
  }
  wake_.notify_one();
}

bool worker_pool::has_waiting_jobs() {
  std::lock_guard<system_mutex> lock(mutex_);
  return !queue_.empty();
}

void worker_pool::work(unsigned worker) {
  for (;;) {
    std::unique_ptr<queued_job> job;
    {
      std::lock_guard<system_mutex> lock(mutex_);
      wake_.wait(mutex_, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    job_done& done = job->done;
    job->run(worker);
    job.reset();  // what the job holds goes before its submitter may go on
    bool awaited = false;
    {
      std::lock_guard<system_mutex> lock(mutex_);
      done.finished_ = true;
      awaited = done.awaited_;
    }
    // Only the submitter waiting for this job is woken, not at every job.
    if (awaited) finished_.notify_all();
  }
}

void job_done::wait() {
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
