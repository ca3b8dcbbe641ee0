// Text printed to a file on Windows: the ANSI code page's bytes, '?' for
// each character it lacks. The cases need code page 932, which the test
// runs under Wine have.

#include "platform/print.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace vorn {
namespace {

// What `print` writes to a file.
template <typename Print>
std::string printed_by(Print print) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(std::tmpfile(), std::fclose);
  if (stream == nullptr) return "no temporary file";
  print(stream.get());
  std::rewind(stream.get());
  std::string bytes(64, '\0');
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), stream.get()));
  return bytes;
}

std::string printed(const std::string& text) {
  return printed_by([&text](std::FILE* stream) { print_text(stream, text); });
}

TEST(PrintTextWin32, GivesTheCodePagesBytesAndNoLookAlike) {
  if (printed("\xE3\x81\x82") != "\x82\xA0") GTEST_SKIP() << "the ANSI code page is not 932";
  const struct {
    std::string text;
    std::string bytes;
  } cases[] = {
      {"plain ~\\", "plain ~\\"},
      {"\xE6\x97\xA5\xE6\x9C\xAC", "\x93\xFA\x96\x7B"},
      {"\xEF\xBD\xB1", "\xB1"},  // half-width katakana, one byte
      // Code page 932 has no e acute and no yen sign of its own: the
      // system's look-alikes, e and the backslash, would mislead.
      {"caf\xC3\xA9", "caf?"},
      {"..\xC2\xA5x", "..?x"},
      {"\xF0\x9F\x9A\x80.txt", "?.txt"},
      {"a\xFF" "b", "a?b"},
      {"x\xE3\x81", "x??"},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(printed(test.text), test.bytes) << test.text;
  }
  EXPECT_EQ(printed_width("\xE6\x97\xA5\xE6\x9C\xAC.txt"), 8u);
}

TEST(PrintToWin32, FormatsBeforeConverting) {
  if (printed("\xE3\x81\x82") != "\x82\xA0") GTEST_SKIP() << "the ANSI code page is not 932";
  EXPECT_EQ(printed_by([](std::FILE* stream) { print_to(stream, "[%s] %u\n", "\xE6\x97\xA5", 7u); }),
            "[\x93\xFA] 7\n");
}

}  // namespace
}  // namespace vorn
