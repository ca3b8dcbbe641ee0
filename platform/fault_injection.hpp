#pragma once
// Calls into the system made to fail on purpose, in test builds only (the
// CMake option VORN_FAULT_INJECTION). Every call of the POSIX backend that
// can fail asks fail_here first. Once armed, those calls are counted from 1,
// and the one with the armed number fails with the armed error number
// instead of reaching the system, as if the system had refused it. A test
// runs an operation once for each number up to the count of calls the
// operation makes and checks what each failure left behind. In other builds
// fail_here is a constant false and the rest does not exist.

namespace vorn::fault_injection {

#ifdef VORN_FAULT_INJECTION

// True when this call (named for the record, with its path if it has one)
// is the one to fail; errno then holds the armed error number.
bool fail_here(const char* call, const char* path = "");

// From now on, counts calls from 1 and fails the one numbered `number`.
void arm(long number, int error_number);
void disarm();
// The calls counted since the last arm.
long calls();
// The call that failed, as its name, a space and its path; empty when none did.
const char* failed_call();

#else

constexpr bool fail_here(const char*, const char* = "") { return false; }

#endif

}  // namespace vorn::fault_injection
