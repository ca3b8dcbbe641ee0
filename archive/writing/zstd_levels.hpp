#pragma once
// What each level from 1 to 9 asks of method 7: zstd's own level for the
// frames, and the dictionaries. Entries in archive order fall into clusters
// of at least `cluster_size` bytes of data; each cluster's dictionary, of at
// most `dictionary_size` bytes, learns from the first SAMPLE_SIZE bytes of
// each of its files, so that one dictionary serves files alike, and the
// clusters' dictionaries train side by side. No dictionary below level 3.
// At the highest level the files of at most `group_entry_limit` bytes go
// into groups instead, of about `group_size` bytes each, each group
// encoded as one frame (codec/grouped).

#include <cstddef>

namespace vorn {

struct zstd_settings {
  int level = 6;
  std::size_t cluster_size = std::size_t{8} << 20;
  std::size_t dictionary_size = std::size_t{1} << 20;  // 0: none
  std::size_t group_size = 0;                          // 0: no groups
  std::size_t group_entry_limit = 0;
};

inline constexpr unsigned DEFAULT_LEVEL = 6;

// `level` from 1 to 9; others are taken as the nearest.
zstd_settings zstd_level(unsigned level);

}  // namespace vorn
