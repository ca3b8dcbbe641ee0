#include "codec/grouped.hpp"

#include <algorithm>

#include "codec/result_code.hpp"

namespace vorn {
namespace {

// The method keeps no state; its state is a token that is never null.
char grouped_token;

// The bytes go out in writes of this size, so that progress moves.
constexpr std::uint32_t WRITE_SIZE = 64u << 10;

}  // namespace

int grouped_create(void** state_out) {
  *state_out = &grouped_token;
  return OK;
}

int grouped_destroy(void*) { return OK; }

int grouped_run(void*, read_fn, write_fn write, transfer_context& context) {
  if (context.compressed_size != 0 || context.group == nullptr) return ERR_CORRUPT;
  const auto size = static_cast<std::uint32_t>(
      std::min<std::uint64_t>(context.output_limit, GROUP_SIZE_LIMIT));
  const std::uint8_t* data = nullptr;
  const int found = context.group->slice(data, size);
  if (found != OK) return found;
  for (std::uint32_t done = 0; done < size;) {
    const std::uint32_t length = std::min(WRITE_SIZE, size - done);
    if (write(data + done, static_cast<int>(length), context) == 0) return ERR_DISK_FULL;
    done += length;
  }
  return OK;
}

}  // namespace vorn
