#pragma once
// What the POSIX threads tell the interruption's register (platform/
// interruption): a thread started by the program never takes the signals,
// so that its holds need no signal mask of their own, only to be waited for.

namespace vorn::posix {

// Called first thing on every thread the program starts.
void thread_never_takes_interruptions();

}  // namespace vorn::posix
