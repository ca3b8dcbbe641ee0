/*
 * Writes an image to a file and opens it, holding one handle at a time: the old one is closed
 * before the file is rewritten.
 */
#include "tests/support/opened_image.hpp"

#include <gtest/gtest.h>

#include "archive/result_code.hpp"

namespace vorn::testing {

opened_image::~opened_image() { close(); }

int opened_image::open(const std::string& bytes, std::uint32_t flags, const std::string& name) {
  close();
  write_file(dir_.path() / name, bytes);
  return arc_open(&handle_, dir_.internal(name), flags);
}

void opened_image::close() {
  if (handle_ != nullptr) {
    EXPECT_EQ(arc_close(handle_), OK);
  }
  handle_ = nullptr;
}

}  // namespace vorn::testing
