#include "codec/zstd_parallel.hpp"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "codec/result_code.hpp"
#include "codec/zstd_decoder.hpp"
#include "codec/zstd_encoder.hpp"
#include "tests/support/memory_transfer.hpp"

namespace vorn {
namespace {

// What a caller sees of a run: its result, every write with the `consumed`
// it reported, the bytes and the size verdict.
struct seen_run {
  int result;
  std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> writes;
  std::vector<std::uint8_t> output;
  bool wrong_size;

  bool operator==(const seen_run&) const = default;
};

struct run_case {
  std::vector<std::uint8_t> frames;
  std::uint64_t declared;
  std::size_t writes_before_refusal = static_cast<std::size_t>(-1);
};

// With `workers` null, zstd_run; otherwise zstd_run_parallel on that many.
seen_run observe(const run_case& c, const unsigned* workers, std::uint32_t read_limit) {
  testing::memory_transfer transfer(c.frames);
  transfer.read_limit = read_limit;
  transfer.writes_before_refusal = c.writes_before_refusal;
  transfer.context.output_limit = c.declared;
  transfer.output_limit = static_cast<std::size_t>(c.declared);
  int result = OK;
  if (workers == nullptr) {
    result = transfer.run(ZSTD_OPS);
  } else {
    parallel_decoder decoder(*workers);
    result = zstd_run_parallel(decoder, testing::memory_read, testing::memory_write, transfer.context);
  }
  seen_run seen{result, {}, transfer.output, transfer.context.wrong_size};
  for (const auto& write : transfer.writes) seen.writes.emplace_back(write.offset, write.length, write.consumed);
  return seen;
}

std::string text(std::size_t size) {
  std::string out;
  for (std::size_t i = 0; out.size() < size; ++i) out += "entry " + std::to_string(i * 7919 % 100003) + " of many\n";
  out.resize(size);
  return out;
}

// Six frames, the last one shorter.
const std::string DATA = text(5 * ZSTD_FRAME_SIZE + 4321);

std::vector<std::uint8_t> frames_of(const std::string& data) {
  std::vector<std::uint8_t> frames;
  zstd_encoder(1).encode({reinterpret_cast<const std::uint8_t*>(data.data()), data.size()}, nullptr, frames);
  return frames;
}

TEST(ZstdParallel, FramesSideBySideShowWhatOneThreadShows) {
  const std::vector<std::uint8_t> good = frames_of(DATA);
  std::vector<std::uint8_t> damaged = good;
  damaged[good.size() / 2] ^= 0x5A;  // inside the third or fourth frame
  const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() * 2 / 3));
  const std::vector<run_case> cases = {
      {good, DATA.size()},
      {damaged, DATA.size()},
      {cut, DATA.size()},
      {good, DATA.size() - 1},  // the last frame says more than is left
      {good, DATA.size() + 1},  // the data end short of the size
      {good, DATA.size(), 17},  // a write refused inside the third frame
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    for (const std::uint32_t read_limit : {1u << 30, 1000u}) {
      const seen_run alone = observe(cases[i], nullptr, read_limit);
      for (const unsigned workers : {0u, 1u, 4u}) {
        EXPECT_EQ(observe(cases[i], &workers, read_limit), alone)
            << "case " << i << ", " << workers << " workers, reads of " << read_limit;
      }
    }
  }
}

// The comparison above holds only if the cases are what they say.
TEST(ZstdParallel, TheCasesSucceedAndFailAsMeant) {
  const std::vector<std::uint8_t> good = frames_of(DATA);
  const seen_run whole = observe({good, DATA.size()}, nullptr, 1u << 30);
  EXPECT_EQ(whole.result, OK);
  EXPECT_EQ(std::string(whole.output.begin(), whole.output.end()), DATA);
  // Pieces of a block (128 KiB), each reporting its share of its frame's
  // data; the last reports every byte consumed.
  EXPECT_EQ(whole.writes.size(), DATA.size() / (128u << 10) + 1);
  EXPECT_EQ(std::get<2>(whole.writes.back()), good.size());
  for (std::size_t i = 1; i < whole.writes.size(); ++i) {
    EXPECT_LE(std::get<2>(whole.writes[i - 1]), std::get<2>(whole.writes[i]));
  }
  std::vector<std::uint8_t> damaged = good;
  damaged[good.size() / 2] ^= 0x5A;
  EXPECT_NE(observe({damaged, DATA.size()}, nullptr, 1u << 30).result, OK);
  const std::vector<std::uint8_t> cut(good.begin(), good.end() - 1);
  EXPECT_EQ(observe({cut, DATA.size()}, nullptr, 1u << 30).result, ERR_CORRUPT);
  const seen_run beyond = observe({good, DATA.size() - 1}, nullptr, 1u << 30);
  EXPECT_EQ(beyond.result, ERR_DISK_FULL);
  EXPECT_TRUE(beyond.wrong_size);
  EXPECT_EQ(beyond.output.size(), 5 * ZSTD_FRAME_SIZE);
  const seen_run refused = observe({good, DATA.size(), 17}, nullptr, 1u << 30);
  EXPECT_EQ(refused.result, ERR_DISK_FULL);
  EXPECT_FALSE(refused.wrong_size);
}

}  // namespace
}  // namespace vorn
