#include "codec/vor_parallel.hpp"

#include <deque>
#include <new>
#include <optional>

#include "archive/result_code.hpp"

namespace vorn {
namespace {

// Blocks read ahead per worker: enough to keep every worker busy while the
// calling thread writes, few enough to bound the memory in flight.
constexpr unsigned BLOCKS_PER_WORKER = 4;

struct block_job {
  std::vector<std::uint8_t> payload = std::vector<std::uint8_t>(VOR_BLOCK_SIZE);
  std::vector<std::uint8_t> output = std::vector<std::uint8_t>(VOR_BLOCK_SIZE);
  std::uint32_t length = 0;
  bool stored = false;
  std::uint32_t consumed_after = 0;  // `consumed` once the payload was read
  std::optional<std::uint32_t> produced;
  job_done done;
};

}  // namespace

parallel_decoder::parallel_decoder(unsigned workers) : pool_(workers) {
  states_.reserve(workers);
  for (unsigned i = 0; i < workers; ++i) {
    void* state = nullptr;
    if (vor_create(&state) != OK) throw std::bad_alloc();
    states_.emplace_back(static_cast<vor_state*>(state));
  }
}

parallel_decoder::~parallel_decoder() = default;

int parallel_decoder::run(read_fn read, write_fn write, transfer_context& context) {
  const std::size_t window = std::size_t{BLOCKS_PER_WORKER} * pool_.size();
  // Made as the stream needs them, so that a short stream costs no more
  // buffers than it has blocks; a deque keeps them in place as it grows.
  std::deque<block_job> jobs;
  std::deque<block_job*> in_flight;
  std::size_t next_job = 0;
  std::optional<int> stream_end;  // how the reads ended, once they did

  const auto finish = [&](int result) {
    for (block_job* job : in_flight) job->done.wait();
    return result;
  };

  for (;;) {
    while (!stream_end && in_flight.size() < window) {
      if (next_job == jobs.size()) jobs.emplace_back();
      block_job& job = jobs[next_job];
      next_job = (next_job + 1) % window;
      std::uint8_t header[VOR_HEADER_SIZE];
      const int header_count = read(header, VOR_HEADER_SIZE, context);
      if (header_count == 0) {
        stream_end = OK;
        break;
      }
      if (header_count != static_cast<int>(VOR_HEADER_SIZE)) {
        stream_end = ERR_CORRUPT;
        break;
      }
      const unsigned word = (unsigned{header[0]} << 8) | header[1];
      job.stored = (word & VOR_STORED_FLAG) != 0;
      job.length = (word & VOR_LENGTH_MASK) == 0 ? VOR_BLOCK_SIZE : word & VOR_LENGTH_MASK;
      if (read(job.payload.data(), job.length, context) != static_cast<int>(job.length)) {
        stream_end = ERR_CORRUPT;
        break;
      }
      job.consumed_after = context.consumed;
      submit(job.done, [&job](vor_state& state, unsigned) {
        job.produced = vor_decode_block(state, job.payload.data(), job.length, job.stored,
                                        job.output.data());
      });
      in_flight.push_back(&job);
    }
    if (in_flight.empty()) return *stream_end;

    block_job& job = *in_flight.front();
    job.done.wait();
    in_flight.pop_front();
    if (!job.produced) return finish(ERR_UNKNOWN);
    // The write reports progress as vor_run would have at this block.
    const std::uint32_t consumed = context.consumed;
    context.consumed = job.consumed_after;
    const int accepted = write(job.output.data(), static_cast<int>(*job.produced), context);
    context.consumed = consumed;
    if (accepted == 0) return finish(ERR_DISK_FULL);
  }
}

}  // namespace vorn
