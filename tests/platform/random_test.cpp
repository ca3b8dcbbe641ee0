#include "platform/random.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

namespace vorn {
namespace {

// A source that fails, or a backend that returns a constant, gives the same
// number every time; eight equal draws from a working one are out of reach.
TEST(SystemRandom, DrawsDiffer) {
  std::set<std::uint32_t> drawn;
  for (int draw = 0; draw < 8; ++draw) drawn.insert(system_random());
  EXPECT_GT(drawn.size(), 1u);
}

}  // namespace
}  // namespace vorn
