#include "platform/fault_injection.hpp"

#ifdef VORN_FAULT_INJECTION

#include <atomic>
#include <cerrno>
#include <mutex>
#include <string>

namespace vorn::fault_injection {
namespace {

// Decoding threads may make calls too; tests of faults run on one thread,
// so that the numbering is the same every time.
std::atomic<long> counted{0};
std::atomic<long> armed{0};
int armed_error = 0;
std::mutex record_mutex;
std::string record;

}  // namespace

bool fail_here(const char* call, const char* path) {
  if (armed.load() == 0) return false;
  if (counted.fetch_add(1) + 1 != armed.load()) return false;
  {
    const std::lock_guard<std::mutex> lock(record_mutex);
    record = std::string(call) + " " + path;
  }
  errno = armed_error;
  return true;
}

void arm(long number, int error_number) {
  const std::lock_guard<std::mutex> lock(record_mutex);
  record.clear();
  armed_error = error_number;
  counted.store(0);
  armed.store(number);
}

void disarm() { armed.store(0); }

long calls() { return counted.load(); }

const char* failed_call() {
  const std::lock_guard<std::mutex> lock(record_mutex);
  return record.c_str();
}

}  // namespace vorn::fault_injection

#endif
