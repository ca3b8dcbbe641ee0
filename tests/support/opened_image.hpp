#pragma once
// An archive image written to a file in a fresh directory and opened with
// arc_open, for the readers' tests. The handle, when one comes back, is
// closed at the next open or with the object.

#include <cstdint>
#include <string>
#include <vector>

#include "archive/archive.hpp"
#include "tests/support/temp_dir.hpp"

namespace vorn::testing {

class opened_image {
 public:
  opened_image() = default;
  ~opened_image();
  opened_image(const opened_image&) = delete;
  opened_image& operator=(const opened_image&) = delete;

  // arc_open's result for `bytes` as a file named `name`.
  int open(const std::string& bytes, std::uint32_t flags, const std::string& name = "archive");
  void close();

  archive_handle* handle() const { return handle_; }
  const std::vector<entry_record>& entries() const { return handle_->entries; }

 private:
  temp_dir dir_;
  archive_handle* handle_ = nullptr;
};

}  // namespace vorn::testing
