#include "platform/fault_injection.hpp"

#ifdef VORN_FAULT_INJECTION

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>

namespace vorn::fault_injection {
namespace {

// Decoding threads make calls too, so the counts are atomic; where a test
// needs the same numbering every run, it runs on one thread. Nothing here
// allocates: allocations are among the calls counted.
std::atomic<long> counted{0};
std::atomic<long> armed{0};
std::atomic<fault_kind> armed_kind{fault_kind::system_call};
std::atomic<bool> armed_onward{false};
int armed_error = 0;
std::mutex record_mutex;
char record[512];

}  // namespace

bool fails(fault_kind kind, const char* call, const char* path) {
  const long number = armed.load();
  if (number == 0 || kind != armed_kind.load()) return false;
  const long count = counted.fetch_add(1) + 1;
  if (count != number && !(armed_onward.load() && count > number)) return false;
  {
    const std::lock_guard<std::mutex> lock(record_mutex);
    if (record[0] == '\0') std::snprintf(record, sizeof record, "%s %s", call, path);
  }
  errno = armed_error;
  return true;
}

void arm(long number, int error_number, fault_kind kind, bool onward) {
  const std::lock_guard<std::mutex> lock(record_mutex);
  record[0] = '\0';
  armed_error = error_number;
  armed_kind.store(kind);
  armed_onward.store(onward);
  counted.store(0);
  armed.store(number);
}

void disarm() { armed.store(0); }

long calls() { return counted.load(); }

const char* failed_call() {
  const std::lock_guard<std::mutex> lock(record_mutex);
  return record;
}

}  // namespace vorn::fault_injection

// Every allocation through new asks first. All the plain forms are
// replaced together, so that each pair of new and delete matches whatever
// else (a sanitizer's runtime) would provide.
namespace {

void* allocate(std::size_t size) {
  using namespace vorn::fault_injection;
  if (fails(fault_kind::allocation, "operator new")) return nullptr;
  return std::malloc(size == 0 ? 1 : size);
}

void* allocate_or_throw(std::size_t size) {
  if (void* memory = allocate(size)) return memory;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return allocate_or_throw(size); }
void* operator new[](std::size_t size) { return allocate_or_throw(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }

#endif
