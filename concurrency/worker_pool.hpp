#pragma once
// A fixed set of threads that run submitted jobs in the order given. Each job
// learns which worker runs it, so it can use state kept per worker.
//
// A job is an object of the submitter's, which the pool links into its
// queue: submitting allocates nothing and cannot fail, so a submitter never
// has to undo work it did for a job it could not hand over. The submitter
// waits for the job before it touches what the job uses or destroys it. A
// job must not throw (as a thread's function must not). The threads are the
// platform's own (see platform/thread.hpp).
//
// The pool starts as many of the workers asked for as the system lets it,
// possibly none; its callers then do the work themselves.

#include <memory>
#include <vector>

#include "platform/thread.hpp"

namespace vorn {

class worker_pool;

// One job for a pool: run is what it does, on one of the workers.
class pool_job {
 public:
  pool_job() = default;
  virtual ~pool_job() = default;
  pool_job(const pool_job&) = delete;
  pool_job& operator=(const pool_job&) = delete;

  // Returns once the job has run; at once if it was never submitted.
  void wait();

 private:
  friend class worker_pool;
  virtual void run(unsigned worker) = 0;

  worker_pool* pool_ = nullptr;
  pool_job* next_ = nullptr;  // in the queue; the rest is guarded by the pool's mutex too
  bool finished_ = true;
  bool awaited_ = false;  // the submitter waits for it
};

class worker_pool {
 public:
  // Starts up to `workers` threads: those the system gives.
  explicit worker_pool(unsigned workers);
  // Runs what is queued, then stops every worker.
  ~worker_pool();
  worker_pool(const worker_pool&) = delete;
  worker_pool& operator=(const worker_pool&) = delete;

  // Queues `job`, which must outlive its run; the pool has at least one worker.
  void submit(pool_job& job);

  // Jobs queued together when the batch ends, with the workers woken once
  // for them all rather than once a job: every wake-up costs the submitter
  // a system call. A job added is waited for only after the batch's end.
  class batch {
   public:
    explicit batch(worker_pool& pool) : pool_(pool) {}
    ~batch();
    batch(const batch&) = delete;
    batch& operator=(const batch&) = delete;
    void add(pool_job& job);

   private:
    worker_pool& pool_;
    pool_job* first_ = nullptr;
    pool_job* last_ = nullptr;
    unsigned count_ = 0;
  };
  // The workers that started.
  unsigned size() const { return static_cast<unsigned>(threads_.size()); }
  // Whether jobs wait for a worker, so that every worker is busy.
  bool has_waiting_jobs();

 private:
  friend class pool_job;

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
  pool_job* first_ = nullptr;  // the queue, oldest first
  pool_job* last_ = nullptr;
  bool stopping_ = false;
  std::vector<worker_start> starts_;
  std::vector<std::unique_ptr<system_thread>> threads_;
};

// The number of threads that reading an archive may use, to decode and to
// write ahead: one per hardware thread, or what the environment variable
// VORN_THREADS or set_decode_threads says; 1 does everything on the
// calling thread, 0 restores the default.
unsigned decode_threads();
void set_decode_threads(unsigned threads);

}  // namespace vorn
