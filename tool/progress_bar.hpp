#pragma once
// The progress line of a long command (create, sfx, extract, test), drawn
// on standard error when a person is watching, that is when it is a
// terminal and -q was not given:
//   [########............]  45%  12.3 of 27.0 MiB  8.1 MiB/s  0:02 left  docs/big.iso
// cut to the terminal's width: the name goes first (keeping its end), then
// the bar. Rate and time left appear once a second has passed. The line is
// redrawn at most ten times a second, and erased before any other text is
// printed and at the end, so that it never stays between other lines.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "tool/command_line.hpp"

namespace vorn {

// The text of one state, in the internal form: `done` of `total` bytes
// after `elapsed` seconds, working on `name` (may be empty), within
// `columns` (0 for a terminal that does not say).
std::string progress_text(std::uint64_t done, std::uint64_t total, double elapsed,
                          std::string_view name, unsigned columns);

class progress_bar {
 public:
  // Seconds on a steady clock.
  using clock = std::function<double()>;
  // The terminal's width in columns (0 when it does not say), asked at
  // every redraw, so that a terminal made narrower meanwhile gets no line
  // that wraps.
  using width = std::function<unsigned()>;

  progress_bar(std::FILE* stream, width columns, clock now = steady_seconds);
  ~progress_bar();
  progress_bar(const progress_bar&) = delete;
  progress_bar& operator=(const progress_bar&) = delete;

  void update(std::uint64_t done, std::uint64_t total, std::string_view name = {});
  // Takes the line away; a later update draws it again.
  void erase();

  static double steady_seconds();

 private:
  std::FILE* stream_;
  width columns_;
  clock now_;
  double start_;
  std::optional<double> last_drawn_;
  std::string shown_;  // what stands on the terminal, empty when nothing
};

// Makes `bar` on standard error when a person is watching under `options`.
void start_progress(std::optional<progress_bar>& bar, const tool_options& options);

// Erases the progress line on the terminal, if one is there: for whatever
// prints a line meanwhile.
void erase_progress_line();

}  // namespace vorn
