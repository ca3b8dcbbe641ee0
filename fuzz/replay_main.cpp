// Runs a fuzz target over saved inputs without libFuzzer, so that the
// corpora are plain tests in every build (gcc, mingw under Wine, the
// sanitizer build). Arguments are files or directories; directories are
// walked recursively, in sorted order so that every run is the same. No
// input at all is a failure: a misplaced corpus must not pass unseen.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "fuzz/fuzz_check.hpp"

namespace {

std::vector<std::filesystem::path> inputs_of(const std::filesystem::path& argument) {
  std::vector<std::filesystem::path> inputs;
  std::error_code error;
  if (!std::filesystem::is_directory(argument, error)) {
    if (std::filesystem::is_regular_file(argument, error)) inputs.push_back(argument);
    return inputs;
  }
  for (const auto& item : std::filesystem::recursive_directory_iterator(argument, error)) {
    if (item.is_regular_file()) inputs.push_back(item.path());
  }
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

bool replay(const std::filesystem::path& input) {
  std::ifstream in(input, std::ios::binary);
  if (!in) return false;
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
  // Named before it runs, so that a failed check's line follows its name.
  std::fprintf(stderr, "%s\n", input.string().c_str());
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool any_replayed = false;
  for (int i = 1; i < argc; ++i) {
    for (const auto& input : inputs_of(argv[i])) {
      if (!replay(input)) {
        std::fprintf(stderr, "cannot read %s\n", input.string().c_str());
        return 1;
      }
      any_replayed = true;
    }
  }
  if (!any_replayed) {
    std::fprintf(stderr, "no inputs to replay\n");
    return 1;
  }
  return 0;
}
