#pragma once
// Work shared out to threads. Where the standard library has threads
// (VORN_HAVE_STD_THREAD, found by CMake) each share runs on a thread of its
// own; elsewhere (the mingw-w64 build with Win32 threads) the shares run one
// after the other. Callers make each share's result independent of the
// others, so the outcome is the same either way.

#include <cstddef>
#include <exception>
#include <vector>

#if defined(VORN_HAVE_STD_THREAD)
#include <thread>
#endif

namespace vorn {

// Runs work(0) ... work(count - 1) and returns when all have ended. An
// exception of any share is thrown again here, once all have ended.
template <typename Work>
void run_workers(std::size_t count, const Work& work) {
  std::vector<std::exception_ptr> failures(count);
  const auto share = [&](std::size_t index) {
    try {
      work(index);
    } catch (...) {
      failures[index] = std::current_exception();
    }
  };
#if defined(VORN_HAVE_STD_THREAD)
  std::vector<std::jthread> pool;
  pool.reserve(count);
  for (std::size_t index = 0; index < count; ++index) pool.emplace_back(share, index);
  pool.clear();
#else
  for (std::size_t index = 0; index < count; ++index) share(index);
#endif
  for (const auto& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
}

}  // namespace vorn
