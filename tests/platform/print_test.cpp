// The formats the program prints, through each system's own formatter: on
// Windows msvcrt's, which must give what glibc gives.

#include "platform/print.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace vorn {
namespace {

TEST(FormatInto, GivesWhatTheC99FormatterGives) {
  char text[64];
  format_into(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", 2009, 2, 13, 23, 31, 30);
  EXPECT_STREQ(text, "2009/02/13 23:31:30");
  format_into(text, sizeof text, "vorn~%08x.tmp", 0xBEEFu);
  EXPECT_STREQ(text, "vorn~0000beef.tmp");
  format_into(text, sizeof text, "[%4s.%u|%15s|%3u %%|%08X]", "12", 5u, "name", 7u, 0xABCDu);
  EXPECT_STREQ(text, "[  12.5|           name|  7 %|0000ABCD]");
  format_into(text, sizeof text, "%4s.%u", "429496729500", 0u);
  EXPECT_STREQ(text, "429496729500.0");
}

TEST(FormatInto, CutsWhatDoesNotFitAndTerminatesIt) {
  char text[8];
  std::memset(text, 'x', sizeof text);
  format_into(text, 6, "%s-%u", "abc", 42u);
  EXPECT_STREQ(text, "abc-4");
  EXPECT_EQ(text[6], 'x');  // nothing written past the size given
}

TEST(PrintTo, WritesTheFormattedTextToTheStream) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(std::tmpfile(), std::fclose);
  ASSERT_NE(stream, nullptr);
  print_to(stream.get(), "%s: %u %s\n", "a.txt", 3u, "files");
  std::rewind(stream.get());
  char line[32] = {};
  ASSERT_NE(std::fgets(line, sizeof line, stream.get()), nullptr);
  EXPECT_STREQ(line, "a.txt: 3 files\n");
}

}  // namespace
}  // namespace vorn
