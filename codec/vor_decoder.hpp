#pragma once
// Method 6, VOR: independent blocks of at most 32,768 decoded bytes, each
// stored (bytes through a fixed substitution) or compressed (order-1 literal
// trees with semi-splaying, plus order-3 LZP prediction of copies).

#include "codec/codec.hpp"

namespace vorn {

int vor_create(void** state_out);
int vor_destroy(void* state);
int vor_run(void* state, read_fn read, write_fn write, transfer_context& context);

}  // namespace vorn
