/*
 * Looks a method number up by linear search in a constant table of create, destroy and run
 * functions; the pointer returned is into that table, so callers never free it.
 */
#include "codec/methods.hpp"

#include <array>

#include "codec/stored.hpp"
#include "codec/vor_decoder.hpp"

namespace vorn {
namespace {

struct method_entry {
  std::uint8_t method;
  codec_ops ops;
};

constexpr std::array<method_entry, 2> methods = {{
    {METHOD_STORED, {stored_create, stored_destroy, stored_run}},
    {METHOD_VOR, {vor_create, vor_destroy, vor_run}},
}};

}  // namespace

const codec_ops* find_codec_ops(std::uint8_t method) {
  for (const auto& entry : methods) {
    if (entry.method == method) return &entry.ops;
  }
  return nullptr;
}

}  // namespace vorn
