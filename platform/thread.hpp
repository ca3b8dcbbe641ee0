#pragma once
// Threads, a mutex and a condition variable, straight from the system. The
// decoding workers use these rather than the C++ runtime's, whose thread
// support reports failures through std::system_error and so brings its
// error categories and message strings into the self-extractor (about 4 KiB
// on Linux; on Windows, where the linker cannot drop what a library object
// holds beyond what is used, about 30 KiB).
//
// system_mutex has lock() and unlock(), so std::lock_guard works with it.

#include <exception>
#include <memory>

namespace vorn {

class system_mutex {
 public:
  system_mutex();
  ~system_mutex();
  system_mutex(const system_mutex&) = delete;
  system_mutex& operator=(const system_mutex&) = delete;

  void lock();
  void unlock();

 private:
  friend class system_condition;
  struct state;
  std::unique_ptr<state> state_;
};

class system_condition {
 public:
  system_condition();
  ~system_condition();
  system_condition(const system_condition&) = delete;
  system_condition& operator=(const system_condition&) = delete;

  // Waits until `ready()` holds. The caller holds `mutex`, which is
  // released while waiting.
  template <typename Predicate>
  void wait(system_mutex& mutex, Predicate ready) {
    while (!ready()) wait(mutex);
  }
  void notify_one();
  void notify_all();

 private:
  // Releases `mutex` until a notification (or a spurious wake-up), then
  // takes it again.
  void wait(system_mutex& mutex);

  struct state;
  std::unique_ptr<state> state_;
};

// What system_thread throws when the system cannot start a thread. Its own
// class rather than std::runtime_error, whose message string brings the C++
// runtime's copy-on-write strings into the self-extractor (some 45 KiB on
// Windows).
class thread_start_error : public std::exception {
 public:
  const char* what() const noexcept override { return "cannot start a thread"; }
};

// A thread that runs run(context) from its construction; the destructor
// waits for it to return. An exception that leaves `run` ends the program,
// as from std::thread. Throws thread_start_error when the system cannot
// start a thread.
class system_thread {
 public:
  using entry = void (*)(void* context);

  system_thread(entry run, void* context);
  ~system_thread();
  system_thread(const system_thread&) = delete;
  system_thread& operator=(const system_thread&) = delete;

 private:
  struct state;
  std::unique_ptr<state> state_;
};

// The number of processors this process may run on; at least 1.
unsigned hardware_threads();

}  // namespace vorn
