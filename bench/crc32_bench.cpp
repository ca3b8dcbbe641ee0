// CRC-32 throughput beside zlib's crc32 on the same 64 MiB buffer, one core.
// After the runs it prints our speed as a ratio to zlib's.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <random>
#include <vector>

#include "codec/crc32.hpp"

namespace {

// 67,108,864 bytes, which fits the 32-bit length casts in both benchmarks.
constexpr std::size_t BUFFER_SIZE = 64u << 20;

// Filled once, on the first call, from a fixed seed, so both benchmarks hash identical bytes. Each
// calls it before its timed loop, which keeps the filling out of the measurement.
const std::vector<unsigned char>& buffer() {
  static const std::vector<unsigned char> bytes = [] {
    std::vector<unsigned char> b(BUFFER_SIZE);
    std::mt19937 generator(7);
    for (auto& byte : b) byte = static_cast<unsigned char>(generator());
    return b;
  }();
  return bytes;
}



void BM_VornCrc32(benchmark::State& state) {
  const auto& b = buffer();
  for (auto _ : state) {
    // Without DoNotOptimize the unused result could let the compiler drop the call.
    benchmark::DoNotOptimize(vorn::crc32_of(b.data(), static_cast<std::uint32_t>(b.size())));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(BUFFER_SIZE));
}

void BM_ZlibCrc32(benchmark::State& state) {
  const auto& b = buffer();
  for (auto _ : state) {
    benchmark::DoNotOptimize(crc32(0L, b.data(), static_cast<uInt>(b.size())));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(BUFFER_SIZE));
}

// ratio_reporter tells the two runs apart by "Vorn" and "Zlib" in these function names, so a
// rename must keep them.
BENCHMARK(BM_VornCrc32)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_ZlibCrc32)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

class ratio_reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      // The adjusted time comes in the benchmark's own unit, so this divisor holds only while both
      // are registered with kMillisecond: 32 ms gives 0.032 s, about 2.1e9 bytes per second.
      const double seconds = run.GetAdjustedRealTime() / 1e3;  // milliseconds
      const double bytes_per_second = static_cast<double>(BUFFER_SIZE) / seconds;
      if (run.benchmark_name().find("Vorn") != std::string::npos) vorn_speed = bytes_per_second;
      if (run.benchmark_name().find("Zlib") != std::string::npos) zlib_speed = bytes_per_second;
    }
  }
  double vorn_speed = 0, zlib_speed = 0;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // A speed stays 0 when a command-line filter leaves its benchmark out; the ratio is then
  // skipped.
  if (reporter.vorn_speed > 0 && reporter.zlib_speed > 0) {
    std::printf("CRC-32: vorn %.0f MB/s, zlib %.0f MB/s, ratio vorn/zlib %.2f\n",
                reporter.vorn_speed / 1e6, reporter.zlib_speed / 1e6,
                reporter.vorn_speed / reporter.zlib_speed);
  }
  benchmark::Shutdown();
  return 0;
}
