#pragma once
// A fixed set of threads that run submitted jobs in the order given. Each job
// learns which worker runs it, so it can use state kept per worker.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace vorn {

class worker_pool {
 public:
  using job = std::function<void(unsigned worker)>;

  explicit worker_pool(unsigned workers);
  // Runs what is queued, then stops every worker.
  ~worker_pool();
  worker_pool(const worker_pool&) = delete;
  worker_pool& operator=(const worker_pool&) = delete;

  // The future becomes ready once the job has run.
  std::future<void> submit(job work);
  unsigned size() const { return static_cast<unsigned>(threads_.size()); }

 private:
  void work(unsigned worker);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::packaged_task<void(unsigned)>> queue_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// The number of threads that decoding may use: one per hardware thread, or
// what the environment variable VORN_THREADS or set_decode_threads says;
// 1 decodes everything on the calling thread, 0 restores the default.
unsigned decode_threads();
void set_decode_threads(unsigned threads);

}  // namespace vorn
