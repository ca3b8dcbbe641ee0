#include "platform/interruption.hpp"

#include <atomic>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include "platform/posix/descriptors.hpp"
#include "platform/posix/interruption_threads.hpp"
#include "platform/posix/tree_removal.hpp"
#include "platform/text.hpp"

// The register is a fixed table the signal handler reads as it stands: a
// slot is claimed with an atomic exchange, filled, then armed; the handler
// removes what each armed slot names, relative to its directory's
// descriptor, and nothing else. Everything it calls is safe in a handler.
//
// The signals reach the main thread only: every thread the program starts
// has them blocked. On the main thread a hold blocks them too; a hold on
// another thread is counted instead, and the handler waits until none is
// in progress before it reads the register, while a hold that begins after
// the interruption never ends (the process is ending).
//
// Two of the signals are raised by the program's own writes, on the thread
// that writes: SIGPIPE for a pipe nobody reads, SIGXFSZ past the limit on
// the size of files. On a thread the program started they stay blocked,
// and the write fails instead (EPIPE, EFBIG). On the main thread, where
// writes into a pipe are to fail, the handler returns at once for a
// SIGPIPE the process sent itself, and the write fails with EPIPE; one
// from another process carries that process's id.

namespace vorn {

struct registered_partial_file {
  std::atomic<int> state{0};
  int directory = 0;  // zero-filled, so that the table takes no room in the file
  char name[256] = {};
};

namespace {

constexpr int FREE = 0;
constexpr int CLAIMED = 1;
constexpr int ARMED = 2;
constexpr int CAUGHT[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGPIPE,
                          SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGXFSZ};
constexpr std::size_t SLOT_COUNT = 64;

registered_partial_file slots[SLOT_COUNT];
// The temporary directory: its name below the parent's descriptor, read by
// the handler as the partial files are.
registered_partial_file temporary_tree;
thread_local int hold_depth = 0;
thread_local bool takes_interruptions = true;
std::atomic<int> holds_on_other_threads{0};
std::atomic<bool> interrupted{false};
bool broken_pipes_fail_writes = false;

sigset_t caught_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int caught : CAUGHT) sigaddset(&set, caught);
  return set;
}

bool from_own_write(int signal_number, const siginfo_t& info) {
  return signal_number == SIGPIPE && info.si_code == SI_USER && info.si_pid == ::getpid();
}

void remove_and_end(int signal_number, siginfo_t* info, void* /*context*/) {
  if (broken_pipes_fail_writes && from_own_write(signal_number, *info)) return;
  interrupted.store(true);
  while (holds_on_other_threads.load() > 0) {
  }
  for (registered_partial_file& slot : slots) {
    if (slot.state.load(std::memory_order_acquire) == ARMED) ::unlinkat(slot.directory, slot.name, 0);
  }
  if (temporary_tree.state.load(std::memory_order_acquire) == ARMED) {
    posix::remove_tree(temporary_tree.directory, temporary_tree.name);
  }
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

}  // namespace

// A signal ignored when the program starts (nohup, a background job) stays
// ignored: the user asked for that.
void remove_partial_files_when_interrupted(broken_pipe pipes) {
  broken_pipes_fail_writes = pipes == broken_pipe::fails_the_write;
  struct sigaction action {};
  action.sa_sigaction = remove_and_end;
  action.sa_flags = SA_SIGINFO;
  action.sa_mask = caught_signals();
  for (const int caught : CAUGHT) {
    struct sigaction previous {};
    if (::sigaction(caught, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    ::sigaction(caught, &action, nullptr);
  }
}

namespace posix {

void thread_never_takes_interruptions() { takes_interruptions = false; }

}  // namespace posix

interruption_hold::interruption_hold() {
  if (!takes_interruptions) {
    holds_on_other_threads.fetch_add(1);
    if (interrupted.load()) {
      holds_on_other_threads.fetch_sub(1);
      for (;;) ::pause();
    }
    return;
  }
  if (hold_depth++ > 0) return;
  const sigset_t set = caught_signals();
  ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

interruption_hold::~interruption_hold() {
  if (!takes_interruptions) {
    holds_on_other_threads.fetch_sub(1);
    return;
  }
  if (--hold_depth > 0) return;
  const sigset_t set = caught_signals();
  ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

bool registered_tree::register_tree(const directory_handle& parent, const std::string& name) {
  release();
  const std::string native = to_native(name);
  if (native.size() >= sizeof temporary_tree.name) return false;
  const interruption_hold hold;
  temporary_tree.state.store(CLAIMED);
  temporary_tree.directory = parent.held().descriptor;
  std::memcpy(temporary_tree.name, native.c_str(), native.size() + 1);
  temporary_tree.state.store(ARMED, std::memory_order_release);
  registered_ = true;
  return true;
}

void registered_tree::release() {
  if (!registered_) return;
  temporary_tree.state.store(FREE, std::memory_order_release);
  registered_ = false;
}

bool partial_file::register_file(const directory_handle& directory, const std::string& name,
                                 const file_handle& /*file*/) {
  release();
  const std::string native = to_native(name);
  if (native.size() >= sizeof registered_partial_file{}.name) return false;
  for (std::size_t i = 0; i < SLOT_COUNT; ++i) {
    int expected = FREE;
    if (!slots[i].state.compare_exchange_strong(expected, CLAIMED)) continue;
    slots[i].directory = directory.held().descriptor;
    std::memcpy(slots[i].name, native.c_str(), native.size() + 1);
    slots[i].state.store(ARMED, std::memory_order_release);
    slot_ = i;
    return true;
  }
  return false;
}

bool partial_file::remove_now() {
  if (slot_ == NO_SLOT) return false;
  const registered_partial_file& slot = slots[slot_];
  return ::unlinkat(slot.directory, slot.name, 0) == 0;
}

void partial_file::release() {
  if (slot_ == NO_SLOT) return;
  slots[slot_].state.store(FREE, std::memory_order_release);
  slot_ = NO_SLOT;
}

}  // namespace vorn
