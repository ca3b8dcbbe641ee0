#include "codec/vor_parallel.hpp"

#include <deque>
#include <new>
#include <optional>

#include "codec/result_code.hpp"
#include "codec/vor_stream.hpp"
#include "concurrency/fallback_ladder.hpp"

namespace vorn {
namespace {

// Blocks read ahead per worker: enough to keep every worker busy while the
// calling thread writes, few enough to bound the memory in flight.
constexpr unsigned BLOCKS_PER_WORKER = 4;

struct block_job final : parallel_decoder::decode_job {
  void decode(worker_states& states) override {
    produced = vor_decode_block(*static_cast<vor_state*>(states.vor.get()), payload.data(), length,
                                stored, output.data());
  }

  std::vector<std::uint8_t> payload = std::vector<std::uint8_t>(VOR_BLOCK_SIZE);
  std::vector<std::uint8_t> output = std::vector<std::uint8_t>(VOR_BLOCK_SIZE);
  std::uint32_t length = 0;
  bool stored = false;
  std::uint32_t consumed_after = 0;  // `consumed` once the payload was read
  std::optional<std::uint32_t> produced;
};

// vor_run on the calling thread, with a state of its own.
int decode_alone(read_fn read, write_fn write, transfer_context& context) {
  codec_state state;
  const int created = state.create(VOR_OPS);
  if (created != OK) return created;
  return vor_run(state.get(), read, write, context);
}

// Makes VOR states in `states` (room for `count`), the first ones first,
// until memory runs short; how many it made.
unsigned make_states(worker_states* states, unsigned count) {
  unsigned made = 0;
  if (states != nullptr) {
    while (made < count && states[made].vor.create(VOR_OPS) == OK) ++made;
  }
  return made;
}

}  // namespace

// As many workers as there are states, and a state for each worker that started.
parallel_decoder::parallel_decoder(unsigned workers)
    : states_(new (std::nothrow) worker_states[workers]),
      pool_(make_states(states_.get(), workers)) {
  if (!states_) return;
  for (unsigned unused = pool_.size(); unused < workers; ++unused) states_[unused].vor.reset();
}

parallel_decoder::~parallel_decoder() = default;

void parallel_decoder::submit(decode_job& job) {
  job.decoder_ = this;
  pool_.submit(job);
}

int parallel_decoder::run(read_fn read, write_fn write, transfer_context& context) {
  if (pool_.size() == 0) return decode_alone(read, write, context);
  // Blocks go round a ring of jobs, made as the stream needs them, so that a
  // short stream costs no more buffers than it has blocks; a deque keeps
  // them in place as it grows. Where memory for another runs out, the ring
  // stays as large as it is, and without a single job this thread decodes
  // alone.
  fallback_ladder ring;
  std::size_t window = std::size_t{BLOCKS_PER_WORKER} * pool_.size();
  std::deque<block_job> jobs;
  std::size_t next_job = 0;   // where the next block goes
  std::size_t in_flight = 0;  // the blocks read and not yet written, just before next_job
  std::optional<int> stream_end;  // how the reads ended, once they did

  // However the run ends, no job is still running when the ring goes.
  struct waiter {
    std::deque<block_job>& jobs;
    ~waiter() {
      for (auto& job : jobs) job.wait();
    }
  } wait_for_all{jobs};

  for (;;) {
    while (!stream_end && in_flight < window) {
      if (next_job == jobs.size()) {
        try {
          jobs.emplace_back();
        } catch (const std::bad_alloc&) {
          if (ring.step_down(jobs.empty() ? fallback::alone : fallback::fewer_workers) ==
              fallback::alone) {
            return decode_alone(read, write, context);
          }
          // The ring has not gone round yet, so its first job is the next free one.
          window = jobs.size();
          next_job = 0;
          continue;
        }
      }
      block_job& job = jobs[next_job];
      vor_block block;
      const block_read got = read_vor_block(read, context, job.payload.data(), block);
      if (got != block_read::block) {
        stream_end = got == block_read::end ? OK : ERR_CORRUPT;
        break;
      }
      job.stored = block.stored;
      job.length = block.length;
      job.consumed_after = context.consumed;
      submit(job);
      ++in_flight;
      next_job = (next_job + 1) % window;
    }
    if (in_flight == 0) return *stream_end;

    block_job& job = jobs[(next_job + window - in_flight) % window];
    job.wait();
    --in_flight;
    if (!job.produced) return ERR_UNKNOWN;
    // The write reports progress as vor_run would have at this block.
    const std::uint32_t consumed = context.consumed;
    context.consumed = job.consumed_after;
    const int accepted = write(job.output.data(), static_cast<int>(*job.produced), context);
    context.consumed = consumed;
    if (accepted == 0) return ERR_DISK_FULL;
  }
}

}  // namespace vorn
