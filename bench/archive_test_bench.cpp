// Testing every entry of an archive of the system's headers (/usr/include),
// on one thread and on all of them: the work of the self-extractor's test
// command, without its console output.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive.hpp"
#include "archive/result_code.hpp"
#include "archive/writing/writer.hpp"
#include "concurrency/worker_pool.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

std::string internal(const fs::path& path) {
  std::string text = path.string();
  std::replace(text.begin(), text.end(), '/', '\\');
  return text;
}

// The archive, made once: every regular file under /usr/include.
const std::string& corpus_archive() {
  // Static like the path below, so that every run with its own thread count opens the same
  // archive.
  static vorn::testing::temp_dir dir;
  static const std::string path = [] {
    std::vector<fs::path> files;
    std::error_code error;
    // With the error code the walk does not throw: a directory that cannot be opened ends it,
    // keeping the files found so far.
    for (auto it = fs::recursive_directory_iterator("/usr/include", error);
         it != fs::recursive_directory_iterator(); it.increment(error)) {
      // is_regular_file follows links, so a link to a file passes it and needs the second test to
      // be left out.
      if (it->is_regular_file(error) && !it->is_symlink(error)) files.push_back(it->path());
    }
    // Directory order is unspecified; sorting fixes the order of the entries for a given tree.
    std::sort(files.begin(), files.end());
    std::vector<vorn::writer_entry> entries;
    for (const auto& file : files) {
      entries.push_back(vorn::source_entry(internal(fs::relative(file, "/usr")), internal(file)));
    }
    vorn::writer_options options;
    options.threads = 0;
    const std::string archive = dir.internal("corpus.vorn");
    vorn::write_archive_file(archive, entries, options);
    return archive;
  }();
  return path;
}

void BM_TestEveryEntry(benchmark::State& state) {
  const std::string& path = corpus_archive();
  vorn::set_decode_threads(static_cast<unsigned>(state.range(0)));
  std::int64_t bytes = 0;
  for (auto _ : state) {
    vorn::archive_handle* handle = nullptr;
    if (vorn::arc_open(&handle, path, 0x105) != vorn::OK) state.SkipWithError("arc_open failed");
    for (const auto& entry : handle->entries) {
      if (vorn::arc_test(handle, entry, nullptr, nullptr) != vorn::OK) {
        state.SkipWithError("an entry failed");
      }
      // Adds up over all iterations, since SetBytesProcessed takes the run's total; the throughput
      // shown is thus of decoded bytes.
      bytes += entry.original_size;
    }
    vorn::arc_close(handle);
  }
  state.SetBytesProcessed(bytes);
  // The count belongs to no handle, so it is set back to 0 rather than left for whatever runs
  // next.
  vorn::set_decode_threads(0);
}

// Real time, because the main thread's CPU time would leave out the work done on other threads.
BENCHMARK(BM_TestEveryEntry)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
