#pragma once

#include <string>

#include "archive/archive.hpp"

namespace vorn {

// An archive or self-extractor opened for one of vorn's reading commands,
// closed with the object. A failure to open, and a stub whose CRC-32 does
// not match, are reported on standard error as they are found; with a
// damaged stub the catalogue is still there, and the command goes on.
class opened_archive {
 public:
  explicit opened_archive(const std::string& native_path);
  ~opened_archive();
  opened_archive(const opened_archive&) = delete;
  opened_archive& operator=(const opened_archive&) = delete;

  // Null when the archive could not be opened.
  archive_handle* handle() const { return handle_; }
  bool stub_damaged() const { return stub_damaged_; }

 private:
  archive_handle* handle_ = nullptr;
  bool stub_damaged_ = false;
};

}  // namespace vorn
