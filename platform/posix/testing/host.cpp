/*
 * Answers false unconditionally, since a POSIX build does not need Wine.
 */
#include "platform/testing/host.hpp"

namespace vorn::testing {

bool running_under_wine() { return false; }

}  // namespace vorn::testing
