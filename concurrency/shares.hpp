#pragma once
// Work shared out to threads, each share on a thread of its own (the
// platform's, as the decoding workers use). Callers make each share's result
// independent of the others, so that the calling thread can run the shares
// of threads the system would not start.

#include <cstddef>
#include <exception>
#include <memory>
#include <vector>

#include "platform/thread.hpp"

namespace vorn {

// Runs work(0) ... work(count - 1) and returns when all have ended. An
// exception of any share is thrown again here, once all have ended.
template <typename Work>
void run_shares(std::size_t count, const Work& work) {
  struct share {
    const Work* work;
    std::size_t index;
    std::exception_ptr failure;
  };
  std::vector<share> shares(count);
  for (std::size_t index = 0; index < count; ++index) shares[index] = {&work, index, nullptr};
  const system_thread::entry run = [](void* context) {
    auto& own = *static_cast<share*>(context);
    try {
      (*own.work)(own.index);
    } catch (...) {
      own.failure = std::current_exception();
    }
  };
  {
    std::vector<std::unique_ptr<system_thread>> threads;
    std::size_t started = 0;
    try {
      threads.reserve(count);
      for (; started < count; ++started) {
        threads.push_back(std::make_unique<system_thread>(run, &shares[started]));
      }
    } catch (const std::exception&) {
      // A thread the system refused: this thread runs the shares left.
    }
    for (std::size_t index = started; index < count; ++index) run(&shares[index]);
  }  // every thread has ended here
  for (const auto& own : shares) {
    if (own.failure) std::rethrow_exception(own.failure);
  }
}

}  // namespace vorn
