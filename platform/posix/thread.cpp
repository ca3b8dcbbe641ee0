#include "platform/thread.hpp"

#include <pthread.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/fault_injection.hpp"
#include "platform/interruption.hpp"
#include "platform/posix/interruption_threads.hpp"

namespace vorn {

struct system_mutex::state {
  pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
};

system_mutex::system_mutex() : state_(std::make_unique<state>()) {}
system_mutex::~system_mutex() { pthread_mutex_destroy(&state_->mutex); }
void system_mutex::lock() { pthread_mutex_lock(&state_->mutex); }
void system_mutex::unlock() { pthread_mutex_unlock(&state_->mutex); }

struct system_condition::state {
  pthread_cond_t condition = PTHREAD_COND_INITIALIZER;
};

system_condition::system_condition() : state_(std::make_unique<state>()) {}
system_condition::~system_condition() { pthread_cond_destroy(&state_->condition); }
void system_condition::wait(system_mutex& mutex) {
  pthread_cond_wait(&state_->condition, &mutex.state_->mutex);
}
void system_condition::notify_one() { pthread_cond_signal(&state_->condition); }
void system_condition::notify_all() { pthread_cond_broadcast(&state_->condition); }

namespace {

struct thread_body {
  system_thread::entry run;
  void* context;
};

void* thread_start(void* body) noexcept {
  posix::thread_never_takes_interruptions();
  const auto& started = *static_cast<const thread_body*>(body);
  started.run(started.context);
  return nullptr;
}

// glibc sizes its limit of malloc arenas when a thread first needs one past
// the first few, by opening /sys/devices/system/cpu/online, and threads that
// start together may each open it. Those descriptors, taken at moments no
// caller chooses, can fail an open of the program's own under a low
// descriptor limit. The limit is set once before the first thread starts,
// at the value glibc would compute, so that no thread opens anything.
void settle_arena_limit() {
#ifdef __GLIBC__
  static const bool settled = [] {
    const unsigned per_core = sizeof(long) == 4 ? 2 : 8;
    mallopt(M_ARENA_MAX, static_cast<int>(per_core * hardware_threads()));
    return true;
  }();
  (void)settled;
#endif
}

}  // namespace

struct system_thread::state {
  thread_body body;
  pthread_t thread{};
};

// The new thread starts with the interruptions blocked, which it keeps:
// they reach the thread that registers partial files (platform/interruption).
system_thread::system_thread(entry run, void* context)
    : state_(std::make_unique<state>(state{{run, context}, {}})) {
  settle_arena_limit();
  const interruption_hold blocked_in_the_new_thread;
  if (fault_injection::fails(fault_injection::fault_kind::thread_start, "pthread_create") ||
      pthread_create(&state_->thread, nullptr, thread_start, &state_->body) != 0) {
    throw thread_start_error();
  }
}

system_thread::~system_thread() { pthread_join(state_->thread, nullptr); }

unsigned hardware_threads() {
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<unsigned>(online) : 1;
}

}  // namespace vorn
