#pragma once
// The pieces of data the archive writer has started, oldest first, each
// read and encoded on a worker of the writer's pool while the writer writes
// the ones before it. Without workers (one thread asked for, or none that
// the system would start) each piece runs on the calling thread as it is
// added, and the queue holds one at a time.
//
// Memory stays bounded: the pieces waiting hold at most PIECES_PER_WORKER
// pieces and HELD_PER_WORKER bytes of data read for each worker, so the
// data read and their encoding take about 4 MiB a worker at most, beside
// an encoder's state (under 1 MiB) for each.

#include <cstddef>
#include <deque>
#include <memory>

#include "archive/writing/data_piece.hpp"
#include "concurrency/worker_pool.hpp"

namespace vorn {

class piece_queue {
 public:
  static constexpr std::size_t PIECES_PER_WORKER = 64;
  static constexpr std::size_t HELD_PER_WORKER = std::size_t{2} << 20;

  piece_queue(worker_pool& pool, vor_level level, int zstd_level);
  // What is still queued does nothing; every piece is waited for.
  ~piece_queue();
  piece_queue(const piece_queue&) = delete;
  piece_queue& operator=(const piece_queue&) = delete;

  bool empty() const { return pieces_.empty(); }
  // Whether a piece holding `held` bytes may be added now; always when the
  // queue is empty.
  bool has_room(std::size_t held) const;
  // Starts the piece (unless it has nothing to read) behind the others.
  void add(std::unique_ptr<data_piece> piece);
  // The oldest piece, once it has run.
  data_piece& oldest();
  void remove_oldest();
  // Drops every piece, those that run once they are through.
  void drop_all();

 private:
  std::deque<std::unique_ptr<data_piece>> pieces_;
  std::size_t held_ = 0;
  std::size_t max_pieces_;
  std::size_t max_held_;
  piece_workshop workshop_;
  worker_pool& pool_;
};

}  // namespace vorn
