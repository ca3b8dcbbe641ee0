#include "codec/worker_pool.hpp"

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace vorn {
namespace {

std::atomic<unsigned> configured_threads{0};  // 0: one per hardware thread

}  // namespace

worker_pool::worker_pool(unsigned workers) {
  threads_.reserve(workers);
  for (unsigned i = 0; i < workers; ++i) threads_.emplace_back([this, i] { work(i); });
}

worker_pool::~worker_pool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& thread : threads_) thread.join();
}

std::future<void> worker_pool::submit(job work) {
  std::packaged_task<void(unsigned)> task(std::move(work));
  std::future<void> done = task.get_future();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(task));
  }
  wake_.notify_one();
  return done;
}

void worker_pool::work(unsigned worker) {
  for (;;) {
    std::packaged_task<void(unsigned)> task;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    task(worker);
  }
}

// VORN_THREADS, when set to a positive number, replaces the hardware's count,
// so that runs on one thread and on many can be compared from outside.
unsigned default_threads() {
  if (const char* setting = std::getenv("VORN_THREADS")) {
    const long threads = std::strtol(setting, nullptr, 10);
    if (threads > 0) return static_cast<unsigned>(std::min(threads, 256L));
  }
  const unsigned hardware = std::thread::hardware_concurrency();
  return hardware == 0 ? 1 : hardware;
}

unsigned decode_threads() {
  const unsigned configured = configured_threads.load();
  if (configured != 0) return configured;
  static const unsigned threads = default_threads();
  return threads;
}

void set_decode_threads(unsigned threads) { configured_threads.store(threads); }

}  // namespace vorn
