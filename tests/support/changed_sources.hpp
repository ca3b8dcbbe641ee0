#pragma once
// Source files that change once the writer has checked its entries and
// before it reads them, as a tree moves under an archiver. The cases are
// run by tests/archive/writer_sources_test.cpp; those that need what only
// POSIX makes (links, named pipes) are listed beside it, in
// writer_sources_posix_test.cpp.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "archive/writing/writer.hpp"

namespace vorn::testing {

struct source_change_case {
  const char* name;
  // Changes the source file at `path` once the entries are checked.
  std::function<void(const std::filesystem::path& path)> change;
  source_change expected;
  source_kind kind = source_kind::regular;  // what stands there (other_kind)
  int error_number = 0;                     // why it could not be read (unreadable)
  bool follow_links = false;                // as the entries were looked at
  friend void PrintTo(const source_change_case& c, std::ostream* out) { *out << c.name; }
};

inline std::string change_case_name(const ::testing::TestParamInfo<source_change_case>& param) {
  return param.param.name;
}

class WriterMovedSource : public ::testing::TestWithParam<source_change_case> {};

}  // namespace vorn::testing
