#pragma once
// Checks of an outcome inside a fuzz target. A failed check names itself on
// standard error and aborts, so that libFuzzer keeps the input as a crash
// and a replay of the corpus fails.

#include <cstddef>
#include <cstdint>

namespace vorn::fuzz {

[[noreturn]] void check_failed(const char* condition, const char* file, int line);

}  // namespace vorn::fuzz

#define FUZZ_CHECK(condition) \
  ((condition) ? static_cast<void>(0) : ::vorn::fuzz::check_failed(#condition, __FILE__, __LINE__))

// The entry point of every target, called once per input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
