#pragma once
// The adapters between a codec's run and the files: one reads the entry's
// data without passing its end, one checksums and writes decoded bytes, one
// only checksums them (testing). Both writers report progress once per call,
// and refuse, before anything else, a write that would take the output past
// the context's limit.

#include <cstdint>

#include "codec/codec.hpp"

namespace vorn {

int transfer_read(void* buffer, std::uint32_t wanted, transfer_context& context);
int transfer_write(const void* data, int length, transfer_context& context);
int transfer_test(const void* data, int length, transfer_context& context);

// The permille that a write adapter reports for the context's position.
unsigned transfer_permille(const transfer_context& context);

}  // namespace vorn
