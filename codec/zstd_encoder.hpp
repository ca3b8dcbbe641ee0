#pragma once
// The writing side of method 7 (codec/zstd_decoder): data cut into frames
// of ZSTD_FRAME_SIZE bytes, the last one shorter, each encoded alone or
// with a dictionary, which codec/zstd_training makes from an archive's own
// files. The frames tell their sizes and the dictionary's id, and carry no
// checksum of their own: every entry has its CRC-32.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vorn {

inline constexpr std::size_t ZSTD_FRAME_SIZE = std::size_t{1} << 20;

// A dictionary prepared for encoding at one level; shared by every thread.
class zstd_encoding_dictionary {
 public:
  // Throws std::bad_alloc; `bytes` must be of zstd's dictionary format.
  zstd_encoding_dictionary(std::string bytes, int level);
  ~zstd_encoding_dictionary();
  zstd_encoding_dictionary(const zstd_encoding_dictionary&) = delete;
  zstd_encoding_dictionary& operator=(const zstd_encoding_dictionary&) = delete;

  const std::string& bytes() const { return bytes_; }
  const void* prepared() const { return prepared_; }  // a ZSTD_CDict

 private:
  std::string bytes_;
  void* prepared_;
};

class zstd_encoder {
 public:
  // Throws std::bad_alloc.
  explicit zstd_encoder(int level);
  ~zstd_encoder();
  zstd_encoder(const zstd_encoder&) = delete;
  zstd_encoder& operator=(const zstd_encoder&) = delete;

  // Appends the frames of `data` to `out`, naming `dictionary` where it is
  // not null (at the level it was prepared for). Empty data give no frame.
  // With `x86`, each frame's content goes through the x86 filter first
  // (codec/x86_filter), ZSTD_X86_MARK before the frame.
  void encode(std::span<const std::uint8_t> data, const zstd_encoding_dictionary* dictionary,
              std::vector<std::uint8_t>& out, bool x86 = false);
  // Appends `data` as one frame, with no dictionary and a window of at most
  // ZSTD_WINDOW_LIMIT, for a group of small entries (codec/grouped).
  void encode_group(std::span<const std::uint8_t> data, std::vector<std::uint8_t>& out);

 private:
  // window_log 0 leaves the level's own window.
  void encode_frame(std::span<const std::uint8_t> frame, const zstd_encoding_dictionary* dictionary,
                    unsigned window_log, std::vector<std::uint8_t>& out);

  int level_;
  void* context_;  // a ZSTD_CCtx
  std::vector<std::uint8_t> filtered_;  // a frame's content through the x86 filter
};

}  // namespace vorn
