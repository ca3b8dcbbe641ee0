/*
 * Builds the mutex, condition and thread classes on Windows primitives, each kept in a heap state
 * that its object owns. A new thread reads its function and context from that state, so the
 * destructor waits for the thread to end before the state is freed. A condition waits directly on
 * the lock inside the mutex it is given.
 */
#include "platform/thread.hpp"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <process.h>

#include <bit>
#include <cstdint>

namespace vorn {

struct system_mutex::state {
  SRWLOCK lock = SRWLOCK_INIT;
};

system_mutex::system_mutex() : state_(std::make_unique<state>()) {}
system_mutex::~system_mutex() = default;
void system_mutex::lock() { AcquireSRWLockExclusive(&state_->lock); }
void system_mutex::unlock() { ReleaseSRWLockExclusive(&state_->lock); }

struct system_condition::state {
  CONDITION_VARIABLE condition = CONDITION_VARIABLE_INIT;
};

system_condition::system_condition() : state_(std::make_unique<state>()) {}
system_condition::~system_condition() = default;
void system_condition::wait(system_mutex& mutex) {
  // The caller must hold the mutex; it is released during the sleep and held again on return. A
  // wakeup can come without a notify, so callers must recheck what they wait for.
  SleepConditionVariableSRW(&state_->condition, &mutex.state_->lock, INFINITE, 0);
}
void system_condition::notify_one() { WakeConditionVariable(&state_->condition); }
void system_condition::notify_all() { WakeAllConditionVariable(&state_->condition); }

namespace {

struct thread_body {
  system_thread::entry run;
  void* context;
};

// Started through the C runtime, which then sets up what it keeps per thread.
unsigned __stdcall thread_start(void* body) noexcept {
  const auto& started = *static_cast<const thread_body*>(body);
  started.run(started.context);
  return 0;
}

}  // namespace

struct system_thread::state {
  thread_body body;
  HANDLE thread = nullptr;
};

system_thread::system_thread(entry run, void* context)
    : state_(std::make_unique<state>(state{{run, context}, nullptr})) {
  const std::uintptr_t thread = _beginthreadex(nullptr, 0, thread_start, &state_->body, 0, nullptr);
  // A constructor that throws runs no destructor, so the null handle is never waited on.
  if (thread == 0) throw thread_start_error();
  // The thread may already be running here, which does no harm because it reads only the body.
  state_->thread = reinterpret_cast<HANDLE>(thread);
}

system_thread::~system_thread() {
  WaitForSingleObject(state_->thread, INFINITE);
  CloseHandle(state_->thread);
}

// The processors of the process's affinity mask, as the C++ runtime counts them.
unsigned hardware_threads() {
  DWORD_PTR process_mask = 0;
  DWORD_PTR system_mask = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &process_mask, &system_mask)) return 1;
  // One bit stands for one processor, so a mask of 0x0F gives 4.
  const int count = std::popcount(static_cast<std::uint64_t>(process_mask));
  return count > 0 ? static_cast<unsigned>(count) : 1;
}

}  // namespace vorn
