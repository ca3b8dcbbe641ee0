#include "codec/zstd_parallel.hpp"

#include <deque>
#include <new>
#include <optional>

#include "codec/result_code.hpp"
#include "codec/zstd_decoder.hpp"

namespace vorn {
namespace {

// Frames read ahead per worker, and the bytes they may hold together (their
// data, what they decode to and their decoders' contexts); one frame is
// always let in.
constexpr unsigned FRAMES_PER_WORKER = 2;
constexpr std::uint64_t FRAMES_BUDGET = 32u << 20;

// A frame and the decoder context that decodes it, made on the calling
// thread, so that a worker allocates nothing.
struct frame_job final : parallel_decoder::decode_job {
  frame_job() : decoder(zstd_make_context()) {
    if (decoder == nullptr) throw std::bad_alloc();
  }
  ~frame_job() override { zstd_free_context(decoder); }
  void decode(worker_states& /*states*/) override { result = zstd_decode_frame(decoder, frame); }
  std::uint64_t held() const { return frame.bytes.size() + frame.content_size + zstd_context_size(); }

  void* const decoder;
  zstd_frame frame;
  int result = OK;
};

}  // namespace

int zstd_run_parallel(parallel_decoder& decoder, read_fn read, write_fn write,
                      transfer_context& context) {
  zstd_frame_reader reader;
  if (reader.start(context) != OK) return ERR_NO_MEMORY;
  // Frames go round a ring of jobs, made as the data need them: a job is
  // added only when every one is in flight and the ring is at its end, so
  // that it holds no more jobs (and their buffers) than the frames in
  // flight took at once. A deque keeps them in place as it grows.
  std::size_t window = std::size_t{FRAMES_PER_WORKER} * (decoder.workers() > 0 ? decoder.workers() : 1);
  std::deque<frame_job> jobs;
  std::size_t next_job = 0;   // where the next frame goes
  std::size_t in_flight = 0;  // the frames read and not yet written, just before next_job
  std::uint64_t held = 0;     // by the frames in flight
  std::optional<int> stream_end;  // how the reads ended, once they did
  bool end_beyond_size = false;   // the frame they ended at said too much
  bool memory_short = false;      // for the next frame, beside those in flight

  // However the run ends, no job is still running when the ring goes.
  struct waiter {
    std::deque<frame_job>& jobs;
    ~waiter() {
      for (auto& job : jobs) job.wait();
    }
  } wait_for_all{jobs};

  for (;;) {
    while (!stream_end && !memory_short && in_flight < window &&
           (in_flight < jobs.size() || next_job == jobs.size()) &&
           (in_flight == 0 || held < FRAMES_BUDGET)) {
      if (next_job == jobs.size() && in_flight < jobs.size()) next_job = 0;  // the first job is free
      if (next_job == jobs.size()) {
        try {
          jobs.emplace_back();
        } catch (const std::bad_alloc&) {
          if (jobs.empty()) return ERR_NO_MEMORY;
          // Every job is in flight: the ring stays as it is, its first job
          // the next to be free.
          window = jobs.size();
          next_job = 0;
          continue;
        }
      }
      frame_job& job = jobs[next_job];
      bool ended = false;
      int got = reader.read_header(read, context, job.frame, ended);
      if (got == ERR_NO_MEMORY && in_flight > 0) {
        memory_short = true;  // read again once the frames in flight are written
        break;
      }
      if (got == OK && !ended) got = reader.read_rest(read, context, job.frame);
      if (got != OK || ended) {
        stream_end = got;
        end_beyond_size = job.frame.beyond_size;
        break;
      }
      if (decoder.workers() > 0) {
        decoder.submit(job);
      } else {
        job.result = zstd_decode_frame(job.decoder, job.frame);
      }
      held += job.held();
      ++in_flight;
      ++next_job;
    }
    if (in_flight == 0) {
      if (memory_short) {
        // Alone from here on, with the buffers of one frame.
        while (jobs.size() > 1) jobs.pop_back();
        window = 1;
        next_job = 0;
        memory_short = false;
        continue;
      }
      if (end_beyond_size) context.wrong_size = true;
      return *stream_end;
    }

    frame_job& job = jobs[(next_job + jobs.size() - in_flight) % jobs.size()];
    job.wait();
    --in_flight;
    held -= job.held();
    if (job.result != OK) return job.result;
    if (zstd_write_frame(write, context, job.frame) != OK) return ERR_DISK_FULL;
  }
}

}  // namespace vorn
