#pragma once
// The progress bar shown on standard error while an archive is written,
// when a person is watching (standard error is a terminal).

#include <cstdint>
#include <cstdio>
#include <string>

namespace vorn {

// One state of the bar: "[#########...........]  45%  12.3 of 27.0 MiB".
std::string progress_line(std::uint64_t done, std::uint64_t total);

// Redraws the line in place, only when its text changes, and ends it with a
// newline once the work is done.
class progress_bar {
 public:
  explicit progress_bar(std::FILE* stream) : stream_(stream) {}
  ~progress_bar() { finish(); }
  progress_bar(const progress_bar&) = delete;
  progress_bar& operator=(const progress_bar&) = delete;

  void update(std::uint64_t done, std::uint64_t total);
  void finish();

 private:
  std::FILE* stream_;
  std::string shown_;
};

}  // namespace vorn
