#pragma once
// A fixed set of threads that run submitted jobs in the order given. Each job
// learns which worker runs it, so it can use state kept per worker.
//
// The submitter owns a job_done for every job and waits on it before it
// touches what the job uses: all that futures would give here, without their
// shared states and exception transport. A job must not throw (as a
// thread's function must not). The threads are the platform's own (see
// platform/thread.hpp).

#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "platform/thread.hpp"

namespace vorn {

class worker_pool;

// The end of one job.
class job_done {
 public:
  job_done() = default;
  job_done(const job_done&) = delete;
  job_done& operator=(const job_done&) = delete;

  // Returns once the job has run; at once if none was submitted.
  void wait();

 private:
  friend class worker_pool;
  worker_pool* pool_ = nullptr;
  bool finished_ = true;   // guarded by the pool's mutex
  bool awaited_ = false;   // the submitter waits for it; also guarded
};

class worker_pool {
 public:
  explicit worker_pool(unsigned workers);
  // Runs what is queued, then stops every worker.
  ~worker_pool();
  worker_pool(const worker_pool&) = delete;
  worker_pool& operator=(const worker_pool&) = delete;

  // Queues work(worker); `done` reports its end and must outlive it.
  template <typename Work>
  void submit(job_done& done, Work work) {
    enqueue(std::make_unique<queued<Work>>(done, std::move(work)));
  }
  unsigned size() const { return static_cast<unsigned>(threads_.size()); }
  // Whether jobs wait for a worker, so that every worker is busy.
  bool has_waiting_jobs();

 private:
  friend class job_done;

  struct queued_job {
    explicit queued_job(job_done& job_end) : done(job_end) {}
    virtual ~queued_job() = default;
    virtual void run(unsigned worker) = 0;
    job_done& done;
  };
  template <typename Work>
  struct queued final : queued_job {
    queued(job_done& job_end, Work job_work) : queued_job(job_end), work(std::move(job_work)) {}
    void run(unsigned worker) override { work(worker); }
    Work work;
  };

  void enqueue(std::unique_ptr<queued_job> job);
  void work(unsigned worker);
  // Lets the workers run what is queued and waits for them to end.
  void stop();

  struct worker_start {
    worker_pool* pool;
    unsigned worker;
  };

  system_mutex mutex_;
  system_condition wake_;      // a job was queued, or the pool stops
  system_condition finished_;  // an awaited job has run
  std::deque<std::unique_ptr<queued_job>> queue_;
  bool stopping_ = false;
  std::vector<worker_start> starts_;
  std::vector<std::unique_ptr<system_thread>> threads_;
};

// The number of threads that decoding may use: one per hardware thread, or
// what the environment variable VORN_THREADS or set_decode_threads says;
// 1 decodes everything on the calling thread, 0 restores the default.
unsigned decode_threads();
void set_decode_threads(unsigned threads);

}  // namespace vorn
