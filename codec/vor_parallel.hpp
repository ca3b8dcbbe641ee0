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
//
// Threads and memory only speed this up: with fewer workers or block
// buffers than wanted it goes on with those it has, and with none the
// calling thread runs vor_run itself.

#include <memory>

#include "codec/codec.hpp"
#include "codec/vor_decoder.hpp"
#include "concurrency/worker_pool.hpp"

namespace vorn {

// The decoder states of one worker: VOR's, made with the worker, and
// method 7's, made by the first job that needs it.
struct worker_states {
  codec_state vor;
  codec_state zstd;
};

class parallel_decoder {
 public:
  // Up to `workers` workers, each with a decoder state of its own: as many
  // as the system gives threads and memory for, possibly none.
  explicit parallel_decoder(unsigned workers);
  ~parallel_decoder();
  parallel_decoder(const parallel_decoder&) = delete;
  parallel_decoder& operator=(const parallel_decoder&) = delete;

  // The contract of vor_run, with the blocks decoded on the workers.
  int run(read_fn read, write_fn write, transfer_context& context);

  // A job that a worker runs with its own decoder states.
  class decode_job : public pool_job {
   private:
    friend class parallel_decoder;
    virtual void decode(worker_states& states) = 0;
    void run(unsigned worker) final { decode(decoder_->states_[worker]); }

    parallel_decoder* decoder_ = nullptr;
  };
  // Queues `job`, which must outlive its run; only while workers() > 0.
  void submit(decode_job& job);
  unsigned workers() const { return pool_.size(); }
  bool workers_all_busy() { return pool_.has_waiting_jobs(); }

 private:
  std::unique_ptr<worker_states[]> states_;
  worker_pool pool_;  // last, so its threads stop before the states go
};

}  // namespace vorn
