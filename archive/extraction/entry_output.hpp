#pragma once
// The file of one entry: opened at its name in a held directory, its room
// made sure of, its data written, then dated and committed (or removed, on
// any failure: archive/output_file). The calling thread writes through the
// entry's codec; a writer thread writes data decoded ahead, or stored data
// it reads itself, and only ever makes a new file at a free name.

#include <string>
#include <vector>

#include "archive/archive.hpp"
#include "codec/memory_transfer.hpp"
#include "concurrency/fallback_ladder.hpp"
#include "platform/directory.hpp"

namespace vorn {

// What writing one file entry made, on whatever thread.
struct write_outcome {
  int result = 0;  // what extraction gives for the entry
  // The progress reports the transfer made, for a writer's caller to give
  // at the entry's turn.
  std::vector<unsigned> progress;
  bool made = false;  // a new file stands at the entry's name
  // Where a writer gave the entry back, nothing being left of its attempt:
  // at_its_turn when something stood at the name by then, alone when
  // descriptors, memory or room ran short (nothing more is written ahead).
  fallback_ladder fallback;
  // The system's error number where it refused an open, a write or the
  // rename, else 0.
  int system_error = 0;
};

// Writes `entry` at `name` below `directory` through its codec, reading the
// archive of `handle`, with `progress` reporting. What stands at the name is
// replaced once the new file is complete, unless `only_as_new`, which makes
// the file only at a free name, as a writer must.
write_outcome write_entry(archive_handle& handle, const directory_handle& directory,
                          const std::string& name, const entry_record& entry, bool only_as_new,
                          progress_fn progress, void* user_data);

// On a writer: writes data decoded ahead (`decoded`, with the codec's
// `decode_result`) as a new file, keeping the progress reports the entry's
// transfer would have made.
write_outcome write_decoded_entry(const directory_handle& directory, const std::string& name,
                                  const entry_record& entry, const memory_transfer& decoded,
                                  int decode_result);
// On a writer: the same for data read here, through a method that needs no
// decoder of the handle's (stored).
write_outcome write_read_entry(archive_handle& handle, const directory_handle& directory,
                               const std::string& name, const entry_record& entry);

}  // namespace vorn
