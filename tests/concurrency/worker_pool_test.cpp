/*
 * Checks a pool whose jobs are objects the caller owns: the pool calls run() on a worker, and the
 * caller reads the results after wait() on the same object. Jobs enter the queue singly through
 * submit() or together through a batch, which hands them over when its scope ends. The tests cover
 * completion, queue order, reuse of a job and destruction with work pending.
 */
#include "concurrency/worker_pool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace vorn {
namespace {

// Adapts a callable to pool_job so that each test can state its work as a lambda. Set work before
// the job is handed to the pool, since run() calls it unchecked and an empty std::function throws.
struct function_job final : pool_job {
  void run(unsigned worker) override { work(worker); }
  std::function<void(unsigned)> work;
};

TEST(WorkerPool, RunsEveryJobOnceOnOneOfItsWorkers) {
  constexpr unsigned WORKERS = 3;
  constexpr std::size_t JOBS = 200;
  worker_pool pool(WORKERS);
  std::vector<unsigned> runs(JOBS, 0);
  // WORKERS is no valid index, so an entry left unwritten fails the EXPECT_LT below.
  std::vector<unsigned> workers(JOBS, WORKERS);
  std::vector<function_job> jobs(JOBS);
  for (std::size_t job = 0; job < JOBS; ++job) {
    jobs[job].work = [&, job](unsigned worker) {
      ++runs[job];
      workers[job] = worker;
    };
    pool.submit(jobs[job]);
  }
  for (auto& job : jobs) job.wait();
  for (std::size_t job = 0; job < JOBS; ++job) {
    EXPECT_EQ(runs[job], 1u) << job;
    EXPECT_LT(workers[job], WORKERS) << job;
  }
}

// The job is still asleep when the submitter starts waiting; a wait that
// returned early would see nothing written.
TEST(WorkerPool, WaitReturnsOnceTheJobHasRun) {
  worker_pool pool(1);
  int written = 0;
  function_job job;
  job.work = [&](unsigned) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    written = 7;
  };
  pool.submit(job);
  job.wait();
  EXPECT_EQ(written, 7);
}

// One worker runs the queue in order: batches join it as they end, after
// what came before them.
TEST(WorkerPool, BatchesJoinTheQueueInOrder) {
  worker_pool pool(1);
  // Needs no lock: the pool's single worker does all the appending, and the test reads the vector
  // after waiting for every job.
  std::vector<int> order;
  std::vector<function_job> jobs(7);
  for (std::size_t job = 0; job < jobs.size(); ++job) {
    jobs[job].work = [&order, job](unsigned) { order.push_back(static_cast<int>(job)); };
  }
  {
    // The inner scope ends the batch before jobs[3] is submitted; were it still open, job 3 could
    // run ahead of jobs 0 to 2.
    worker_pool::batch first(pool);
    for (std::size_t job = 0; job < 3; ++job) first.add(jobs[job]);
  }
  pool.submit(jobs[3]);
  {
    worker_pool::batch second(pool);
    for (std::size_t job = 4; job < jobs.size(); ++job) second.add(jobs[job]);
  }
  for (auto& job : jobs) job.wait();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
}

// Batches smaller and larger than the pool: each wakes workers enough for
// all of its jobs.
TEST(WorkerPool, EveryJobOfABatchRuns) {
  constexpr unsigned WORKERS = 4;
  worker_pool pool(WORKERS);
  for (const std::size_t size : {1u, 2u, 4u, 9u}) {
    std::atomic<std::size_t> ran{0};
    std::vector<function_job> jobs(size);
    {
      worker_pool::batch batch(pool);
      for (auto& job : jobs) {
        job.work = [&ran](unsigned) {
          // Keeps a worker busy for a moment, so that one worker is less likely to drain the batch
          // before the others wake.
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
          ++ran;
        };
        batch.add(job);
      }
    }
    // Stands after the batch's scope, since the jobs are queued only when it ends. It also keeps
    // ran and jobs alive until the workers are done with them.
    for (auto& job : jobs) job.wait();
    EXPECT_EQ(ran.load(), size);
  }
}

TEST(WorkerPool, DestructionRunsWhatIsQueued) {
  std::atomic<int> ran{0};
  std::vector<function_job> jobs(20);
  {
    worker_pool pool(1);
    for (auto& job : jobs) {
      job.work = [&](unsigned) { ++ran; };
      pool.submit(job);
    }
  }
  EXPECT_EQ(ran.load(), 20);
}

TEST(WorkerPool, AJobSubmittedAgainIsWaitedForAgain) {
  worker_pool pool(2);
  function_job job;
  int value = 0;
  for (int round = 1; round <= 50; ++round) {
    // Replacing the callable is sound here because the previous round's wait() has returned, so no
    // worker is still running the old one.
    job.work = [&value, round](unsigned) { value = round; };
    pool.submit(job);
    job.wait();
    ASSERT_EQ(value, round);
  }
}

}  // namespace
}  // namespace vorn
