#pragma once
// Running one entry's data through its codec: what extraction and testing
// share.

#include "archive/archive.hpp"
#include "codec/codec.hpp"

namespace vorn {

// Runs the entry's data through its codec into `write`, with the context's
// output, progress and user data as the caller set them; `write` gets no
// byte past the entry's declared size. Returns the codec's result,
// ERR_NOT_SUPPORTED for a method without operations, or ERR_CRC, with the
// context's wrong_size set, where the data did not decode to the declared
// size or cannot (nothing is decoded then).
int transfer_entry(archive_handle& handle, const entry_record& entry, write_fn write,
                   transfer_context& context);

}  // namespace vorn
