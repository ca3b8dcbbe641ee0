#include "tool/progress_bar.hpp"

namespace vorn {

namespace {

constexpr int BAR_WIDTH = 30;
constexpr double MEBIBYTE = 1024.0 * 1024.0;

}  // namespace

std::string progress_line(std::uint64_t done, std::uint64_t total) {
  // Nothing to write counts as all of it written.
  const std::uint64_t permille = total == 0 ? 1000 : (done >= total ? 1000 : done * 1000 / total);
  const auto filled = static_cast<int>(permille * BAR_WIDTH / 1000);
  std::string line = "[";
  line.append(static_cast<std::size_t>(filled), '#');
  line.append(static_cast<std::size_t>(BAR_WIDTH - filled), '.');
  char figures[64];
  std::snprintf(figures, sizeof figures, "] %3u%%  %.1f of %.1f MiB",
                static_cast<unsigned>(permille / 10), static_cast<double>(done) / MEBIBYTE,
                static_cast<double>(total) / MEBIBYTE);
  return line + figures;
}

void progress_bar::update(std::uint64_t done, std::uint64_t total) {
  std::string line = progress_line(done, total);
  if (line == shown_) return;
  shown_ = std::move(line);
  std::fprintf(stream_, "\r%s", shown_.c_str());
  std::fflush(stream_);
}

void progress_bar::finish() {
  if (shown_.empty()) return;
  std::fputc('\n', stream_);
  std::fflush(stream_);
  shown_.clear();
}

}  // namespace vorn
