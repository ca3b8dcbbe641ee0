#pragma once
// Where vorn finds the stubs it puts in front of a self-extractor: in a
// directory at a fixed place relative to its own executable, the same in an
// installed tree (bin/vorn beside lib/vorn/vornsfx) and in the build tree,
// which mirrors that layout.

#include <filesystem>

namespace vorn {

// The stub `vorn sfx` uses without --stub: the native one, or with
// `windows` the Windows one (vornsfx.exe), for the program at `program`.
std::filesystem::path installed_stub(const std::filesystem::path& program, bool windows);

}  // namespace vorn
