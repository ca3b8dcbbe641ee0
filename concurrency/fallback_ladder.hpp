#pragma once
// How every parallel path copes with running short of threads, memory or
// descriptors: decoding ahead, the blocks of one stream, writing ahead and
// the archive writer's workers. Each steps down this ladder, never up, and
// each rung gives the same bytes, messages and results as the one above,
// with less going on at once. What one thread does is the bottom rung.

#include <cstdint>

namespace vorn {

enum class fallback : std::uint8_t {
  none,           // every worker asked for
  fewer_workers,  // the path goes on with the workers, states and buffers it has
  at_its_turn,    // the work of one entry waits for its turn, on the calling thread
  alone,          // the calling thread does the rest, as with one thread
};

// Where one path, or one entry's attempt on it, stands on the ladder.
class fallback_ladder {
 public:
  fallback rung() const { return rung_; }
  // Steps down to `to`, unless it stands lower already; the rung it stands on.
  fallback step_down(fallback to) {
    if (to > rung_) rung_ = to;
    return rung_;
  }

 private:
  fallback rung_ = fallback::none;
};

}  // namespace vorn
