/*
 * Checks a pool through completion handles: each submit pairs a job_done with a callable that
 * takes the worker's index, and the test thread reads what the callable wrote after wait() on that
 * handle. The destruction test leaves the waiting to the pool's destructor instead.
 */
#include "codec/worker_pool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace vorn {
namespace {

TEST(WorkerPool, RunsEveryJobOnceOnOneOfItsWorkers) {
  constexpr unsigned WORKERS = 3;
  constexpr std::size_t JOBS = 200;
  worker_pool pool(WORKERS);
  std::vector<unsigned> runs(JOBS, 0);
  // Starts at WORKERS, one above the highest valid index, so a job that never stored its worker
  // fails the EXPECT_LT below.
  std::vector<unsigned> workers(JOBS, WORKERS);
  std::vector<job_done> done(JOBS);
  for (std::size_t job = 0; job < JOBS; ++job) {
    pool.submit(done[job], [&, job](unsigned worker) {
      ++runs[job];
      workers[job] = worker;
    });
  }
  for (auto& end : done) end.wait();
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
  job_done done;
  pool.submit(done, [&](unsigned) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    written = 7;
  });
  done.wait();
  EXPECT_EQ(written, 7);
}

TEST(WorkerPool, DestructionRunsWhatIsQueued) {
  std::atomic<int> ran{0};
  // Declared outside the block so that the handles outlive the pool, whose destructor may still
  // have jobs to finish.
  std::vector<job_done> done(20);
  {
    worker_pool pool(1);
    for (auto& end : done) pool.submit(end, [&](unsigned) { ++ran; });
  }
  EXPECT_EQ(ran.load(), 20);
}

TEST(WorkerPool, AJobSubmittedAgainIsWaitedForAgain) {
  worker_pool pool(2);
  job_done done;
  int value = 0;
  for (int round = 1; round <= 50; ++round) {
    pool.submit(done, [&value, round](unsigned) { value = round; });
    done.wait();
    ASSERT_EQ(value, round);
  }
}

}  // namespace
}  // namespace vorn
