#pragma once
// Runs a command with standard output and standard error captured.

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace vorn::testing {

struct console_run {
  bool succeeded;
  std::string out;
  std::string err;
};

template <typename Command>
console_run capture_console(Command&& command) {
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  const bool succeeded = std::forward<Command>(command)();
  std::string err = ::testing::internal::GetCapturedStderr();
  return {succeeded, ::testing::internal::GetCapturedStdout(), std::move(err)};
}

}  // namespace vorn::testing
