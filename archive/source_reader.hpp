#pragma once
// An entry's data as the writer reads them: views of the bytes held in the
// entry, or pieces of its source file, which stays open (others may read it
// but not write it) until the reader is destroyed. Every failure is a
// writer_error naming the entry; so is data that grow to 4 GiB while read.
//
// The file is read only at positions given, never through a position of its
// handle, so that several threads may read pieces of one reader at once.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "archive/writer_entry.hpp"
#include "platform/file.hpp"

namespace vorn {

class source_reader {
 public:
  explicit source_reader(const writer_entry& entry);

  // Up to `capacity` further bytes: a view of the entry's own bytes, or of
  // `buffer` (grown to `capacity` when it is smaller) filled from the file.
  // Empty at the end of the data.
  std::string_view next(std::string& buffer, std::size_t capacity);
  // Back to the first byte, for a second pass.
  void restart() { offset_ = 0; }

  // Up to `capacity` bytes from `offset` on, as next gives them, without
  // moving on; fewer only at the end of the data.
  std::string_view read_at(std::string& buffer, std::size_t capacity, std::uint64_t offset) const;

 private:
  const writer_entry& entry_;
  mutable file_handle file_;  // reads at a position change nothing of the handle
  std::uint64_t offset_ = 0;
};

}  // namespace vorn
