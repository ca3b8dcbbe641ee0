#include "platform/thread.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

namespace vorn {
namespace {

TEST(SystemThread, RunsItsFunctionAndIsJoinedByItsDestructor) {
  int value = 0;
  {
    system_thread thread([](void* context) { *static_cast<int*>(context) = 42; }, &value);
  }
  EXPECT_EQ(value, 42);
}

// Threads that add to one plain counter under the mutex: without exclusion
// increments are lost.
TEST(SystemMutex, KeepsIncrementsFromBeingLost) {
  struct shared {
    system_mutex mutex;
    long counter = 0;
  } state;
  constexpr int THREADS = 4;
  constexpr long INCREMENTS = 20000;
  {
    std::vector<std::unique_ptr<system_thread>> threads;
    for (int i = 0; i < THREADS; ++i) {
      threads.push_back(std::make_unique<system_thread>(
          [](void* context) {
            auto& s = *static_cast<shared*>(context);
            for (long n = 0; n < INCREMENTS; ++n) {
              std::lock_guard<system_mutex> lock(s.mutex);
              ++s.counter;
            }
          },
          &state));
    }
  }
  EXPECT_EQ(state.counter, THREADS * INCREMENTS);
}

// Two threads take turns, each waiting for the other's move, and note who
// moved. A wait that misses its notification, or keeps the mutex while it
// waits, never returns.
struct turns {
  system_mutex mutex;
  system_condition changed;
  std::vector<int> movers;
};

struct player {
  turns* game;
  int parity;
};

constexpr int ROUNDS = 500;

void take_turns(void* context) {
  const auto& me = *static_cast<const player*>(context);
  turns& game = *me.game;
  for (int round = 0; round < ROUNDS; ++round) {
    std::lock_guard<system_mutex> lock(game.mutex);
    game.changed.wait(game.mutex, [&] { return game.movers.size() % 2 == static_cast<std::size_t>(me.parity); });
    game.movers.push_back(me.parity);
    game.changed.notify_one();
  }
}

TEST(SystemCondition, HandsTurnsBackAndForth) {
  turns game;
  player first{&game, 0};
  player second{&game, 1};
  {
    system_thread other(take_turns, &second);
    take_turns(&first);
  }
  ASSERT_EQ(game.movers.size(), 2u * ROUNDS);
  for (std::size_t move = 0; move < game.movers.size(); ++move) {
    ASSERT_EQ(game.movers[move], static_cast<int>(move % 2)) << move;
  }
}

TEST(HardwareThreads, CountsAtLeastOne) { EXPECT_GE(hardware_threads(), 1u); }

}  // namespace
}  // namespace vorn
