#pragma once
// An entry's data as the writer reads them: views of the bytes held in the
// entry, or pieces of its source file, which stays open (others may read it
// but not write it) until the reader is destroyed.
//
// The source file is opened once, without waiting and, unless the entry
// says links are followed, without following a link, and is read only if
// it is a regular file, the one the entry's caller saw (when it says which)
// and under 4 GiB. Otherwise, and when it cannot be opened or read or grows
// to 4 GiB while read, the reader throws source_refused, for the writer to
// leave the entry out. A want of descriptors or memory is a writer_error.
//
// The file is read only at positions given, never through a position of its
// handle, so that several threads may read pieces of one reader at once.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "archive/writing/writer_entry.hpp"
#include "archive/writing/writer_error.hpp"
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
  [[noreturn]] void refuse(const source_refusal& refusal) const;

  const writer_entry& entry_;
  mutable file_handle file_;  // reads at a position change nothing of the handle
  std::uint64_t offset_ = 0;
};

}  // namespace vorn
