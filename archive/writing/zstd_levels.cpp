/*
 * Looks up a level's zstd settings in a fixed table.
 */
#include "archive/writing/zstd_levels.hpp"

#include <algorithm>
#include <array>

namespace vorn {
namespace {

constexpr std::size_t MiB = std::size_t{1} << 20;
constexpr std::size_t KiB = std::size_t{1} << 10;

// Group fields left out of a row default to 0, so only the last row forms groups.
constexpr std::array<zstd_settings, 9> LEVELS = {{
    {1, 8 * MiB, 0},
    {3, 8 * MiB, 0},
    {3, 8 * MiB, 256 * KiB},
    {4, 8 * MiB, 512 * KiB},
    {5, 8 * MiB, 1 * MiB},
    {6, 8 * MiB, 1 * MiB},
    {9, 8 * MiB, 1 * MiB},
    {15, 16 * MiB, 2 * MiB},
    {19, 16 * MiB, 2 * MiB, 16 * MiB, 1 * MiB},
}};

}  // namespace

zstd_settings zstd_level(unsigned level) {
  // Clamped before the subtraction, so 0 gives the first row instead of wrapping, and 12 the
  // ninth.
  return LEVELS[std::clamp(level, 1u, static_cast<unsigned>(LEVELS.size())) - 1];
}

}  // namespace vorn
