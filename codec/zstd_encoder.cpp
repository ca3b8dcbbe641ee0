#include "codec/zstd_encoder.hpp"

#include <algorithm>
#include <new>
#include <stdexcept>

#define ZSTD_STATIC_LINKING_ONLY
#include <zstd.h>
#include <zstd_errors.h>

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
                          std::vector<std::uint8_t>& out) {
  auto* context = static_cast<ZSTD_CCtx*>(context_);
  for (std::size_t offset = 0; offset < data.size(); offset += ZSTD_FRAME_SIZE) {
    const std::span<const std::uint8_t> frame =
        data.subspan(offset, std::min(ZSTD_FRAME_SIZE, data.size() - offset));
    check(ZSTD_CCtx_reset(context, ZSTD_reset_session_and_parameters));
    check(ZSTD_CCtx_setParameter(context, ZSTD_c_compressionLevel, level_));
    check(ZSTD_CCtx_setParameter(context, ZSTD_c_checksumFlag, 0));
    check(ZSTD_CCtx_setParameter(context, ZSTD_c_contentSizeFlag, 1));
    check(ZSTD_CCtx_setParameter(context, ZSTD_c_dictIDFlag, 1));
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
}

}  // namespace vorn
