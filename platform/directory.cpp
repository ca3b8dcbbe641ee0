/*
 * Lets handles share one directory record through an atomic count, with the last handle closed
 * releasing it.
 */
#include "platform/directory.hpp"

#include <utility>

// What the backends share: the count of the handles of one held directory.

namespace vorn {

directory_handle::directory_handle(const directory_handle& other)
    : held_(other.held_), path_(other.path_) {
  if (held_ != nullptr) held_->handles.fetch_add(1, std::memory_order_relaxed);
}

directory_handle& directory_handle::operator=(const directory_handle& other) {
  // Counted before the old directory is dropped, so self-assignment never reaches zero.
  directory_handle copy(other);
  *this = std::move(copy);
  return *this;
}

directory_handle::directory_handle(directory_handle&& other) noexcept
    : held_(std::exchange(other.held_, nullptr)), path_(std::move(other.path_)) {}

directory_handle& directory_handle::operator=(directory_handle&& other) noexcept {
  if (this != &other) {
    close();
    held_ = std::exchange(other.held_, nullptr);
    path_ = std::move(other.path_);
  }
  return *this;
}

void directory_handle::close() {
  // fetch_sub returns the count before the decrement, so 1 means last; acquire-release orders
  // other handles' earlier use before the release.
  if (held_ != nullptr && held_->handles.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    release(held_);
  }
  held_ = nullptr;
  path_.clear();
}

}  // namespace vorn
