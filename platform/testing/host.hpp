#pragma once
// What the tests need to know about the system they run on.

namespace vorn::testing {

// True when a Windows build runs under Wine, which keeps some file
// properties differently (no creation time, no times before 1970, root
// ignores read-only, a full disk reports error 22).
bool running_under_wine();

}  // namespace vorn::testing
