#include "archive/replacing_file.hpp"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <random>
#include <utility>

#include "archive/writer_error.hpp"

namespace vorn {
namespace {

constexpr int MAX_ATTEMPTS = 100;

// "<destination>.<8 hex digits>.tmp", different on every call.
std::string temporary_name(const std::string& destination) {
  static std::atomic<std::uint32_t> counter{0};
  static const std::uint32_t seed = std::random_device{}();
  std::mt19937 mix(seed + counter.fetch_add(1));
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(mix()));
  return destination + suffix;
}

}  // namespace

replacing_file::replacing_file(std::string destination) : destination_(std::move(destination)) {
  for (int attempt = 0; attempt < MAX_ATTEMPTS; ++attempt) {
    temporary_path_ = temporary_name(destination_);
    // Exclusive creation: never an existing file, never through a link.
    if (file_.open(temporary_path_, OPEN_BINARY | OPEN_READ_WRITE | OPEN_CREATE | OPEN_EXCLUSIVE,
                   SHARE_DENY_READ_WRITE, PERMISSION_READ_WRITE)) {
      return;
    }
    if (errno != EEXIST) break;
  }
  throw writer_error(writer_fault::write_failed, destination_, "cannot create a temporary file");
}

replacing_file::~replacing_file() {
  if (committed_) return;
  file_.close();
  remove_file(temporary_path_);
}

void replacing_file::commit() {
  file_.close();
  if (!rename_file(temporary_path_, destination_)) {
    throw writer_error(writer_fault::write_failed, destination_, "cannot replace the file");
  }
  committed_ = true;
}

}  // namespace vorn
