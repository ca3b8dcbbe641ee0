// Opening an archive reads only headers and passes each entry's data with
// one seek, so its cost grows linearly with the number of entries. Measured
// at 10,000 and 100,000 entries; the per-entry time should stay flat.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "archive/archive.hpp"
#include "archive/result_code.hpp"
#include "archive/writing/writer.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

const std::string& archive_path(int entries) {
  static vorn::testing::temp_dir dir;
  static std::map<int, std::string> paths;
  auto found = paths.find(entries);
  if (found != paths.end()) return found->second;
  std::vector<vorn::writer_entry> list;
  list.reserve(static_cast<std::size_t>(entries));
  for (int i = 0; i < entries; ++i) {
    const std::string name = "dir" + std::to_string(i % 100) + "\\file" + std::to_string(i) + ".txt";
    list.push_back(vorn::file_entry(name, "contents of " + name, 1700000000)
                       .with_atime(1700000001)
                       .with_attributes(0x20)
                       .with_method(vorn::method_policy::stored));
  }
  const std::string path = dir.internal("archive" + std::to_string(entries));
  vorn::write_archive_file(path, list);
  return paths.emplace(entries, path).first->second;
}

void BM_ArcOpen(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  const std::string& path = archive_path(entries);
  for (auto _ : state) {
    vorn::archive_handle* handle = nullptr;
    if (vorn::arc_open(&handle, path, 0x105) != vorn::OK) state.SkipWithError("arc_open failed");
    benchmark::DoNotOptimize(handle->entries.size());
    vorn::arc_close(handle);
  }
  state.SetItemsProcessed(state.iterations() * entries);
  // Seconds per entry, shown by the reporter with its SI prefix (us, ns).
  state.counters["per_entry"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * entries,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_ArcOpen)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
