#include "codec/stored.hpp"

#include "codec/result_code.hpp"

namespace vorn {
namespace {

// The stored method keeps no state; its state is a token that is never null.
char stored_token;

}  // namespace

int stored_create(void** state_out) {
  *state_out = &stored_token;
  return OK;
}

int stored_destroy(void*) { return OK; }

int stored_run(void*, read_fn read, write_fn write, transfer_context& context) {
  unsigned char buffer[STORED_BUFFER_SIZE];
  for (;;) {
    const int count = read(buffer, STORED_BUFFER_SIZE, context);
    if (count == 0) return OK;
    // A failed read must never reach the writer as a length.
    if (count < 0) return ERR_CORRUPT;
    if (write(buffer, count, context) == 0) return ERR_DISK_FULL;
  }
}

}  // namespace vorn
