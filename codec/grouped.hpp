#pragma once
// Method 8: an entry with no data of its own, whose bytes are a slice of
// what a group entry before it decodes to (the group_lookup of its
// transfer). Small entries packed together compress as one, and each still
// has its own size and CRC-32, which the transfer checks as for any method.

#include <cstdint>

#include "codec/codec.hpp"

namespace vorn {

int grouped_create(void** state_out);
int grouped_destroy(void* state);
// ERR_CORRUPT where the entry has data of its own or no lookup; otherwise
// what the lookup returns, or ERR_DISK_FULL where a write is refused.
int grouped_run(void* state, read_fn read, write_fn write, transfer_context& context);

inline constexpr codec_ops GROUPED_OPS = {grouped_create, grouped_destroy, grouped_run};

// The most a group may decode to (16 MiB): a reader holds a group whole
// while its entries are written.
inline constexpr std::uint32_t GROUP_SIZE_LIMIT = 16u << 20;

}  // namespace vorn
