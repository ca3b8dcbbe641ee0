#include "codec/zstd_encoder.hpp"

#include <algorithm>
#include <iterator>
#include <new>
#include <stdexcept>

#define ZSTD_STATIC_LINKING_ONLY
#include <zstd.h>
#include <zstd_errors.h>

#include "codec/x86_filter.hpp"
#include "codec/zstd_decoder.hpp"

namespace vorn {
namespace {

void check(std::size_t code) {
  if (ZSTD_isError(code)) {
    if (ZSTD_getErrorCode(code) == ZSTD_error_memory_allocation) throw std::bad_alloc();
    throw std::logic_error(ZSTD_getErrorName(code));
  }
}

}  // namespace

zstd_encoding_dictionary::zstd_encoding_dictionary(std::string bytes, int level)
    : bytes_(std::move(bytes)),
      prepared_(ZSTD_createCDict_byReference(bytes_.data(), bytes_.size(), level)) {
  if (prepared_ == nullptr) throw std::bad_alloc();
}

zstd_encoding_dictionary::~zstd_encoding_dictionary() {
  ZSTD_freeCDict(static_cast<ZSTD_CDict*>(prepared_));
}

zstd_encoder::zstd_encoder(int level) : level_(level), context_(ZSTD_createCCtx()) {
  if (context_ == nullptr) throw std::bad_alloc();
}

zstd_encoder::~zstd_encoder() { ZSTD_freeCCtx(static_cast<ZSTD_CCtx*>(context_)); }

void zstd_encoder::encode(std::span<const std::uint8_t> data,
                          const zstd_encoding_dictionary* dictionary,
                          std::vector<std::uint8_t>& out, bool x86) {
  for (std::size_t offset = 0; offset < data.size(); offset += ZSTD_FRAME_SIZE) {
    std::span<const std::uint8_t> frame = data.subspan(offset, std::min(ZSTD_FRAME_SIZE, data.size() - offset));
    if (x86) {
      filtered_.assign(frame.begin(), frame.end());
      x86_filter_encode(filtered_.data(), filtered_.size());
      frame = filtered_;
      out.insert(out.end(), std::begin(ZSTD_X86_MARK), std::end(ZSTD_X86_MARK));
    }
    encode_frame(frame, dictionary, 0, out);
  }
}

void zstd_encoder::encode_group(std::span<const std::uint8_t> data, std::vector<std::uint8_t>& out) {
  if (!data.empty()) encode_frame(data, nullptr, ZSTD_WINDOW_LOG_LIMIT, out);
}

void zstd_encoder::encode_frame(std::span<const std::uint8_t> frame,
                                const zstd_encoding_dictionary* dictionary, unsigned window_log,
                                std::vector<std::uint8_t>& out) {
  auto* context = static_cast<ZSTD_CCtx*>(context_);
  check(ZSTD_CCtx_reset(context, ZSTD_reset_session_and_parameters));
  check(ZSTD_CCtx_setParameter(context, ZSTD_c_compressionLevel, level_));
  check(ZSTD_CCtx_setParameter(context, ZSTD_c_checksumFlag, 0));
  check(ZSTD_CCtx_setParameter(context, ZSTD_c_contentSizeFlag, 1));
  check(ZSTD_CCtx_setParameter(context, ZSTD_c_dictIDFlag, 1));
  // The level's own window, but never one above what readers accept.
  if (window_log != 0) {
    const ZSTD_compressionParameters chosen = ZSTD_getCParams(level_, frame.size(), 0);
    check(ZSTD_CCtx_setParameter(context, ZSTD_c_windowLog,
                                 static_cast<int>(std::min(chosen.windowLog, window_log))));
  }
  if (dictionary != nullptr) {
    check(ZSTD_CCtx_refCDict(context, static_cast<const ZSTD_CDict*>(dictionary->prepared())));
  }
  const std::size_t start = out.size();
  out.resize(start + ZSTD_compressBound(frame.size()));
  const std::size_t written =
      ZSTD_compress2(context, out.data() + start, out.size() - start, frame.data(), frame.size());
  if (ZSTD_isError(written)) out.resize(start);
  check(written);
  out.resize(start + written);
}

}  // namespace vorn
