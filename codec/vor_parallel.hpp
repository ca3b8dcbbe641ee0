#pragma once
// VOR decoding on several threads, with exactly the results of vor_run.
//
// Blocks are independent, so a stream's blocks can be decoded side by side.
// The calling thread still makes every read and every write, in the order
// and with the counts vor_run would: it reads a block's header and payload,
// hands the block to a worker, and writes finished blocks in stream order.
// Each write sees the `consumed` count that vor_run would have had at that
// write, so progress reports are the same; the first failure in stream order
// decides the result, whatever was read ahead of it.

#include <memory>
#include <utility>
#include <vector>

#include "codec/codec.hpp"
#include "codec/vor_decoder.hpp"
#include "codec/worker_pool.hpp"

namespace vorn {

class parallel_decoder {
 public:
  explicit parallel_decoder(unsigned workers);
  ~parallel_decoder();
  parallel_decoder(const parallel_decoder&) = delete;
  parallel_decoder& operator=(const parallel_decoder&) = delete;

  // The contract of vor_run, with the blocks decoded on the workers.
  int run(read_fn read, write_fn write, transfer_context& context);

  // Runs job(state, worker) on a worker, with that worker's own decoder
  // state; `done` reports its end.
  template <typename Job>
  void submit(job_done& done, Job job) {
    pool_.submit(done, [this, job = std::move(job)](unsigned worker) mutable {
      job(*states_[worker], worker);
    });
  }
  unsigned workers() const { return pool_.size(); }
  bool workers_all_busy() { return pool_.has_waiting_jobs(); }

 private:
  struct state_deleter {
    void operator()(vor_state* state) const { vor_destroy(state); }
  };
  std::vector<std::unique_ptr<vor_state, state_deleter>> states_;
  worker_pool pool_;  // last, so its threads stop before the states go
};

}  // namespace vorn
