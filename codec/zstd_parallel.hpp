#pragma once
// Method 7 decoding on several threads, with exactly the results of
// zstd_run. The calling thread still makes every read and every write: it
// reads each frame whole (codec/zstd_decoder), hands it to a worker, and
// writes the frames decoded in stream order, each as zstd_run would, with
// the `consumed` count of the frame's end; the first failure in stream
// order decides the result, whatever was read ahead of it.
//
// Threads and memory only speed this up: frames in flight hold no more
// than a fixed budget, with memory short for another frame's buffers those
// in flight are written first, and with no workers the calling thread
// decodes every frame itself.

#include "codec/codec.hpp"
#include "codec/vor_parallel.hpp"

namespace vorn {

// The contract of zstd_run, with the frames decoded on `decoder`'s workers.
int zstd_run_parallel(parallel_decoder& decoder, read_fn read, write_fn write,
                      transfer_context& context);

}  // namespace vorn
