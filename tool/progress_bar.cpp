/*
 * Draws one updating line of progress on a terminal and takes it away again. progress_text()
 * composes the line from figures alone, while update() decides whether to draw it, blanks what is
 * left of a longer line and remembers the result in shown_. The bar that has a line on the
 * terminal is also noted in shown_bar, through which erase_progress_line() reaches it from other
 * code that is about to print.
 */
#include "tool/progress_bar.hpp"

#include <algorithm>
#include <chrono>

#include "archive/console_name.hpp"
#include "platform/console.hpp"
#include "platform/print.hpp"
#include "tool/terminal_text.hpp"

namespace vorn {

namespace {

constexpr unsigned BAR_WIDTH = 20;
constexpr double REDRAW_INTERVAL = 0.1;     // seconds
constexpr double RATE_AFTER = 1.0;          // seconds before a rate means anything
constexpr unsigned FALLBACK_COLUMNS = 80;   // a terminal that gives no width
constexpr unsigned NAME_AT_LEAST = 8;       // columns; a shorter cut says nothing
constexpr const char* SEPARATOR = "  ";

constexpr const char* UNITS[] = {"B", "KiB", "MiB", "GiB", "TiB"};
constexpr std::size_t UNIT_COUNT = sizeof UNITS / sizeof UNITS[0];

// The unit in which `bytes` is below 1024 of it.
std::size_t unit_of(double bytes) {
  // Stops at the last unit however large the value: 1536 becomes 1.5 and gives KiB, while 2048 TiB
  // stays in TiB.
  std::size_t unit = 0;
  for (; unit + 1 < UNIT_COUNT && bytes >= 1024.0; ++unit) bytes /= 1024.0;
  return unit;
}

// The caller picks the unit, so that the bytes done can be shown in the unit of the total, as in
// "0.5 of 27.0 MiB".
std::string in_unit(double bytes, std::size_t unit) {
  double scaled = bytes;
  for (std::size_t step = 0; step < unit; ++step) scaled /= 1024.0;
  char text[32];
  std::snprintf(text, sizeof text, unit == 0 ? "%.0f" : "%.1f", scaled);
  return text;
}

// Rounds to whole seconds before splitting them, so 59.6 gives "1:00" and not "0:60"; 3725 gives
// "1:02:05".
std::string duration(double seconds) {
  const auto whole = static_cast<unsigned long long>(seconds + 0.5);
  char text[32];
  if (whole >= 3600) {
    std::snprintf(text, sizeof text, "%llu:%02llu:%02llu", whole / 3600, whole / 60 % 60, whole % 60);
  } else {
    std::snprintf(text, sizeof text, "%llu:%02llu", whole / 60, whole % 60);
  }
  return text;
}

// The last column stays free: a terminal that wraps there would break the line.
unsigned line_room(unsigned columns) { return (columns == 0 ? FALLBACK_COLUMNS : columns) - 1; }

// Set by update() and cleared by erase(), which the destructor calls, so the pointer does not
// outlive its bar.
progress_bar* shown_bar = nullptr;

}  // namespace

std::string progress_text(std::uint64_t done, std::uint64_t total, double elapsed,
                          std::string_view name, unsigned columns) {
  // Nothing to do counts as all of it done; a source that grew never passes the end.
  const std::uint64_t permille = total == 0 || done >= total ? 1000 : done * 1000 / total;
  // Rounded down, so that a full bar means the end: 999 permille fills 19 of the 20 cells and
  // shows 99%.
  const auto filled = static_cast<std::size_t>(permille * BAR_WIDTH / 1000);
  std::string bar = "[";
  bar.append(filled, '#').append(BAR_WIDTH - filled, '.') += ']';

  char percent[8];
  std::snprintf(percent, sizeof percent, "%3u%%", static_cast<unsigned>(permille / 10));
  const std::size_t unit = unit_of(static_cast<double>(total));
  std::string figures = percent;
  figures.append(SEPARATOR).append(in_unit(static_cast<double>(done), unit)).append(" of ");
  figures.append(in_unit(static_cast<double>(total), unit)).append(" ").append(UNITS[unit]);
  if (elapsed >= RATE_AFTER && done > 0) {
    const double rate = static_cast<double>(done) / elapsed;
    const std::size_t rate_unit = unit_of(rate);
    figures.append(SEPARATOR).append(in_unit(rate, rate_unit)).append(" ").append(UNITS[rate_unit]);
    figures.append("/s");
    const double left = done >= total ? 0.0 : static_cast<double>(total - done) / rate;
    figures.append(SEPARATOR).append(duration(left)).append(" left");
  }

  const unsigned room = line_room(columns);
  const std::size_t separator = std::string_view(SEPARATOR).size();
  std::string line = bar;
  line.append(SEPARATOR).append(figures);
  // The bar goes as soon as it would leave a name fewer than 8 columns. With 44 columns of figures
  // the line takes 68, and 68 + 2 + 8 = 78 fits the 79 free columns of an 80-column terminal.
  // Without the bar, the space that pads the percentage goes too.
  if (line.size() + separator + NAME_AT_LEAST > room) line = figures.substr(figures.find_first_not_of(' '));
  if (line.size() > room) return line.substr(0, room);
  if (!name.empty() && line.size() + separator + NAME_AT_LEAST <= room) {
    const auto name_room = static_cast<unsigned>(room - line.size() - separator);
    line.append(SEPARATOR).append(end_within(name, name_room));
  }
  return line;
}

// start_ is read through now_, so the class must go on declaring now_ before start_.
progress_bar::progress_bar(std::FILE* stream, width columns, clock now)
    : stream_(stream), columns_(std::move(columns)), now_(std::move(now)), start_(now_()) {}

progress_bar::~progress_bar() { erase(); }

double progress_bar::steady_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void progress_bar::update(std::uint64_t done, std::uint64_t total, std::string_view name) {
  const double now = now_();
  if (last_drawn_ && now - *last_drawn_ < REDRAW_INTERVAL) return;
  const unsigned columns = columns_();
  std::string line = progress_text(done, total, now - start_, name, columns);
  // An unchanged line leaves last_drawn_ alone, so the next change need not wait out another
  // interval.
  if (line == shown_) return;
  last_drawn_ = now;
  // What is left of a longer line before is blanked, within the room the
  // line has now.
  const unsigned drawn = text_columns(line);
  // Counted in columns, not bytes: after a line of 60 columns, one of 52 is followed by 8 blanks.
  const unsigned before = std::min(text_columns(shown_), line_room(columns));
  std::string padded = "\r";
  padded += console_name(line);
  if (before > drawn) padded.append(before - drawn, ' ');
  print_text(stream_, padded);
  std::fflush(stream_);
  shown_ = std::move(line);
  shown_bar = this;
}

// last_drawn_ is kept, so an update right after this still waits for its interval; with shown_
// empty, even the same text is then drawn again.
void progress_bar::erase() {
  if (shown_bar == this) shown_bar = nullptr;
  if (shown_.empty()) return;
  const unsigned blanks = std::min(text_columns(shown_), line_room(columns_()));
  std::fprintf(stream_, "\r%s\r", std::string(blanks, ' ').c_str());
  std::fflush(stream_);
  shown_.clear();
}

void start_progress(std::optional<progress_bar>& bar, const tool_options& options) {
  // Otherwise `bar` is left as it was, so callers must check whether it holds one.
  if (options.talk != verbosity::quiet && standard_error_is_terminal()) {
    bar.emplace(stderr, standard_error_columns);
  }
}

void erase_progress_line() {
  if (shown_bar != nullptr) shown_bar->erase();
}

}  // namespace vorn
