#pragma once
// Method 0: the entry's data are the file's bytes, copied through one 64 KiB buffer.

#include "codec/codec.hpp"

namespace vorn {

inline constexpr unsigned STORED_BUFFER_SIZE = 65536;

int stored_create(void** state_out);
int stored_destroy(void* state);
int stored_run(void* state, read_fn read, write_fn write, transfer_context& context);

}  // namespace vorn
