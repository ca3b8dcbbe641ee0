#pragma once
// Calls made to fail on purpose, in test builds only (the CMake option
// VORN_FAULT_INJECTION). Three kinds of call are counted, each on its own:
// the calls into the system of the POSIX backend (every one that can fail
// asks fail_here first), the allocations of memory (operator new and the
// decoders' states: VOR's, zstd's contexts) and the starts of threads. Once armed for one kind,
// that kind's calls are counted from 1, and the one with the armed number
// fails (and, when armed onward, every later one too) with the armed error
// number instead of reaching the system, as if the system had refused it.
// A test runs an operation once for each number up to the count of calls
// the operation makes and checks what each failure left behind. In other
// builds fail_here and fails are constant false and the rest does not exist.

namespace vorn::fault_injection {

enum class fault_kind { system_call, allocation, thread_start };

#ifdef VORN_FAULT_INJECTION

// True when this call of `kind` (named for the record, with its path if it
// has one) is one to fail; errno then holds the armed error number.
bool fails(fault_kind kind, const char* call, const char* path = "");
inline bool fail_here(const char* call, const char* path = "") {
  return fails(fault_kind::system_call, call, path);
}

// From now on, counts the calls of `kind` from 1 and fails the one numbered
// `number`; with `onward`, every later one as well, as a limit would.
void arm(long number, int error_number, fault_kind kind = fault_kind::system_call,
         bool onward = false);
void disarm();
// The calls of the armed kind counted since the last arm.
long calls();
// The first call that failed, as its name, a space and its path; empty when
// none did.
const char* failed_call();

#else

constexpr bool fails(fault_kind, const char*, const char* = "") { return false; }
constexpr bool fail_here(const char*, const char* = "") { return false; }

#endif

}  // namespace vorn::fault_injection
