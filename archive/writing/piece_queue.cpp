/*
 * Starts pieces on the pool and hands them back in the order they were added, whichever worker
 * finishes first. A caller asks has_room, adds, then takes oldest and remove_oldest, both of which
 * need a queue that is not empty.
 */
#include "archive/writing/piece_queue.hpp"

#include <algorithm>
#include <utility>

namespace vorn {

piece_queue::piece_queue(worker_pool& pool, vor_level level, int zstd_level)
    : workshop_(std::max(pool.size(), 1u), level, zstd_level), pool_(pool) {
  const std::size_t workers = pool_.size();
  max_pieces_ = std::max<std::size_t>(workers * PIECES_PER_WORKER, 1);
  max_held_ = workers * HELD_PER_WORKER;
}

piece_queue::~piece_queue() { drop_all(); }

void piece_queue::drop_all() {
  // Raised before the waits, for pieces not yet run to see, and lowered afterwards so the queue
  // can be used again.
  workshop_.abandoned = true;
  for (const auto& piece : pieces_) piece->wait();
  pieces_.clear();
  held_ = 0;
  workshop_.abandoned = false;
}

bool piece_queue::has_room(std::size_t held) const {
  return pieces_.empty() || (pieces_.size() < max_pieces_ && held_ + held <= max_held_);
}

void piece_queue::add(std::unique_ptr<data_piece> piece) {
  data_piece& added = *piece;
  held_ += added.held();
  pieces_.push_back(std::move(piece));
  if (!added.reads()) return;
  if (pool_.size() == 0) {
    added.work(workshop_, 0);
    return;
  }
  added.workshop_ = &workshop_;
  pool_.submit(added);
}

data_piece& piece_queue::oldest() {
  data_piece& piece = *pieces_.front();
  piece.wait();
  return piece;
}

void piece_queue::remove_oldest() {
  // held() must still give what add counted, or held_ drifts.
  held_ -= pieces_.front()->held();
  pieces_.pop_front();
}

}  // namespace vorn
