#include "platform/file.hpp"

#include <cerrno>
#include <limits>
#include <utility>

// The parts of file_handle that are the same on every platform; the backends
// in platform/posix and platform/win32 hold the system calls.

namespace vorn {

file_handle::~file_handle() { close(); }

file_handle::file_handle(file_handle&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)) {}

file_handle& file_handle::operator=(file_handle&& other) noexcept {
  if (this != &other) {
    close();
    descriptor_ = std::exchange(other.descriptor_, -1);
  }
  return *this;
}

// A negative count never reaches the system, which takes an unsigned one.
int file_handle::read(void* buffer, int count) {
  if (count < 0) {
    errno = EINVAL;
    return -1;
  }
  return read_descriptor(descriptor_, buffer, static_cast<unsigned>(count));
}

int file_handle::read_at(void* buffer, int count, std::int64_t position) {
  if (count < 0 || position < 0) {
    errno = EINVAL;
    return -1;
  }
  return read_descriptor_at(descriptor_, buffer, static_cast<unsigned>(count), position);
}

int file_handle::write(const void* buffer, int count) {
  if (count < 0) {
    errno = EINVAL;
    return -1;
  }
  return write_descriptor(descriptor_, buffer, static_cast<unsigned>(count));
}

bool file_handle::can_extend(std::uint64_t count) {
  if (count == 0) return true;
  file_status status;
  if (stat(status) != 0) return false;
  // The last byte S + count - 1 must be a position: a larger count wraps to
  // a negative (even -1, the seek's error value) and would prove nothing.
  const auto room = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max() - status.size);
  if (count - 1 > room) return false;
  return try_growth(status.size, count);
}

}  // namespace vorn
