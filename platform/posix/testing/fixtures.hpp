#pragma once
// Test fixtures that need the system itself: a volume that is nearly full,
// a file-size limit, a child process. Built into the test support library only.

#include <cstdint>
#include <string>

namespace vorn::testing {

// A tmpfs of `bytes` mounted on an existing directory while the object
// lives. It is mounted in a mount namespace of this process's own, so it
// vanishes with the process even when a test dies. Needs root.
class small_volume {
 public:
  small_volume(const std::string& directory, std::uint64_t bytes);
  ~small_volume();
  small_volume(const small_volume&) = delete;
  small_volume& operator=(const small_volume&) = delete;

  bool mounted() const { return failure_.empty(); }
  // Why the volume could not be mounted.
  const std::string& failure() const { return failure_; }

 private:
  std::string directory_;
  std::string failure_;
};

// Lowers this process's file-size limit to `bytes` and ignores SIGXFSZ, so
// growing a file past the limit fails instead of ending the process; both
// are restored when the object goes.
class file_size_limit {
 public:
  explicit file_size_limit(std::uint64_t bytes);
  ~file_size_limit();
  file_size_limit(const file_size_limit&) = delete;
  file_size_limit& operator=(const file_size_limit&) = delete;

  bool active() const { return active_; }

 private:
  void (*previous_handler_)(int);
  bool active_ = false;
  std::uint64_t previous_soft_ = 0;
};

// Starts the program at `path` with one argument and waits for it: its exit
// status, or -1 when it could not be started or did not exit.
int run_program(const std::string& path, const std::string& argument);

}  // namespace vorn::testing
