// Entries of x86 code go through the x86 filter before zstd, whole or in
// parts, frame by frame, the same on any number of threads, and come back
// as they were; other entries do not.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "archive/archive.hpp"
#include "archive/result_code.hpp"
#include "archive/writing/writer.hpp"
#include "codec/zstd_decoder.hpp"
#include "tests/support/opened_image.hpp"
#include "tests/support/temp_dir.hpp"

namespace vorn {
namespace {

// An ELF header for x86-64, then calls to a few places among other bytes.
std::string x86_program(std::size_t size) {
  std::string program(64, '\0');
  std::memcpy(program.data(), "\x7F" "ELF\x02\x01", 6);
  program[18] = 62;
  for (unsigned i = 0; program.size() < size; ++i) {
    const auto offset = static_cast<std::uint32_t>(0x4000 * (i % 9) - program.size() - 5);
    program += '\xE8';
    for (unsigned b = 0; b < 4; ++b) program += static_cast<char>(offset >> (8 * b));
    program += "\x48\x89\xC7" + std::to_string(i % 100);
  }
  program.resize(size);
  return program;
}

std::size_t marks_in(const std::string& bytes) {
  const std::string mark(std::begin(ZSTD_X86_MARK), std::end(ZSTD_X86_MARK));
  std::size_t count = 0;
  for (auto at = bytes.find(mark); at != std::string::npos; at = bytes.find(mark, at + 1)) ++count;
  return count;
}

writer_options with_zstd(unsigned threads) {
  writer_options options;
  options.compression = METHOD_ZSTD;
  options.threads = threads;
  return options;
}

TEST(X86Entries, AreFilteredFrameByFrameAndComeBack) {
  const std::vector<writer_entry> entries = {
      file_entry("small.so", x86_program(300000)),
      file_entry("large.so", x86_program((5u << 20) / 2)),  // three frames
      file_entry("text", std::string(200000, 'x') + "\xE8\x01\x00\x00\x00"),
  };
  const archive_image one = build_archive(entries, with_zstd(1));
  EXPECT_EQ(build_archive(entries, with_zstd(4)).bytes, one.bytes);
  EXPECT_EQ(marks_in(one.bytes), 1u + 3u);

  testing::opened_image opened;
  ASSERT_EQ(opened.open(one.bytes, ARC_READ_ONLY), OK);
  testing::temp_dir out;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const entry_record& entry = opened.entries()[i];
    EXPECT_EQ(entry.method, METHOD_ZSTD) << entry.name;
    EXPECT_EQ(arc_test(opened.handle(), entry, nullptr, nullptr), OK) << entry.name;
    ASSERT_EQ(arc_extract(opened.handle(), entry, out.internal(entry.name), nullptr, nullptr), OK);
    EXPECT_TRUE(testing::read_file(out.path() / entry.name) == entries[i].bytes) << entry.name;
  }
}

// Read again in turn, as an entry whose source changed size is: the same
// frames as its parts make.
TEST(X86Entries, ReadAgainTheyAreFilteredAlike) {
  testing::temp_dir dir;
  const std::string program = x86_program(3u << 20);
  testing::write_file(dir.path() / "p.so", program);
  writer_options options = with_zstd(1);
  // The first report comes before any data are read: the source grows.
  options.progress = [&](std::uint64_t done, std::uint64_t) {
    if (done == 0) testing::write_file(dir.path() / "p.so", program + "more");
  };
  const archive_image image = build_archive({source_entry("p.so", dir.internal("p.so"))}, options);
  EXPECT_EQ(image.bytes, build_archive({file_entry("p.so", program + "more")}, with_zstd(1)).bytes);
}

}  // namespace
}  // namespace vorn
