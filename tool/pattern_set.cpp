#include "tool/pattern_set.hpp"

#include <algorithm>

#include "tool/utf8_characters.hpp"

namespace vorn {

namespace {

constexpr std::size_t NONE = std::string_view::npos;

std::uint32_t byte_at(std::string_view text, std::size_t index) {
  return static_cast<std::uint8_t>(text[index]);
}

// A literal name's filter key: its first and its last byte.
std::uint32_t name_key(std::string_view text) {
  return byte_at(text, 0) << 8 | byte_at(text, text.size() - 1);
}

// A tail's: its last byte and, when it has one, the byte before.
std::uint32_t tail_key(std::string_view text, std::size_t length) {
  return (length > 1 ? byte_at(text, text.size() - 2) << 8 : 0) | byte_at(text, text.size() - 1);
}

// A path's: its length, modulo 256, and its last byte.
std::uint32_t path_key(std::string_view text) {
  return (text.size() & 0xFF) << 8 | byte_at(text, text.size() - 1);
}

// The first (or last) one or two bytes of `text`, as a key: the count of
// bytes, then the bytes.
std::uint32_t start_key(std::string_view text, std::size_t length) {
  return static_cast<std::uint32_t>(length) << 16 | byte_at(text, 0) << 8 |
         (length > 1 ? byte_at(text, 1) : 0);
}
std::uint32_t end_key(std::string_view text, std::size_t length) {
  const std::size_t from = text.size() - length;
  return static_cast<std::uint32_t>(length) << 16 | byte_at(text, from) << 8 |
         (length > 1 ? byte_at(text, from + 1) : 0);
}

}  // namespace

void pattern_set::add(std::string_view text, bool anywhere) {
  name_pattern pattern(text, anywhere);
  const std::vector<name_pattern::token>& tokens = pattern.tokens_;
  const naming what = pattern.directories_only_ ? DIRECTORIES : ANY_ENTRY;
  // The characters of the literal tokens from `first` on, and where they stop.
  const auto literal_from = [&](std::size_t first, std::string& literal) {
    std::size_t index = first;
    for (; index < tokens.size() && tokens[index].what == name_pattern::kind::character; ++index) {
      append_character(literal, tokens[index].low);
    }
    return index;
  };
  const bool at_any_depth = !tokens.empty() && tokens[0].what == name_pattern::kind::directories;
  const std::size_t first = at_any_depth ? 1 : 0;
  std::string literal;
  if (at_any_depth) {
    const bool tail = first < tokens.size() && tokens[first].what == name_pattern::kind::run;
    if (literal_from(first + (tail ? 1 : 0), literal) == tokens.size() && !literal.empty() &&
        literal.find('/') == std::string::npos) {
      const std::string_view kept = texts_.emplace_back(std::move(literal));
      if (tail) {
        add_literal(tails_, kept, what, tail_key(kept, kept.size()));
      } else {
        add_literal(names_, kept, what, name_key(kept));
      }
      return;
    }
    literal.clear();
  } else if (literal_from(0, literal) == tokens.size() && !literal.empty()) {
    const std::string_view kept = texts_.emplace_back(std::move(literal));
    add_literal(paths_, kept, what, path_key(kept));
    return;
  }

  const auto number = static_cast<std::uint32_t>(patterns_.size());
  literal.clear();
  literal_from(first, literal);
  if (!literal.empty()) {
    file(at_any_depth ? component_starts_ : name_starts_, literal, number);
  } else {
    // The literal tokens at the end, read backwards.
    std::size_t start = tokens.size();
    while (start > first && tokens[start - 1].what == name_pattern::kind::character) --start;
    literal_from(start, literal);
    if (literal.empty()) {
      unfiled_.push_back(number);
    } else {
      file(ends_, std::string_view(literal).substr(literal.size() - std::min<std::size_t>(literal.size(), 2)),
           number);
    }
  }
  patterns_.push_back(std::move(pattern));
}

void pattern_set::add_literal(literal_map& map, std::string_view literal, naming what,
                              std::uint32_t key) {
  map.literals[literal] |= what;
  map.keys.set(key);
  const auto at = std::lower_bound(map.lengths.begin(), map.lengths.end(), literal.size());
  if (at == map.lengths.end() || *at != literal.size()) map.lengths.insert(at, literal.size());
}

bool pattern_set::names_here(const literal_map& map, std::string_view literal, bool directory,
                             std::uint32_t key) {
  if (!map.keys.test(key)) return false;
  const auto found = map.literals.find(literal);
  if (found == map.literals.end()) return false;
  return (found->second & ANY_ENTRY) != 0 || directory;
}

// Filed under its first two bytes (or its only one): at most two lookups
// where a name may start it, whatever the number of patterns.
void pattern_set::file(pattern_index& index, std::string_view bytes, std::uint32_t pattern) {
  const std::size_t length = std::min<std::size_t>(bytes.size(), 2);
  const std::uint32_t key = start_key(bytes, length);
  index.patterns[key].push_back(pattern);
  index.keys.set(key & 0xFFFF);
}

void pattern_set::find(const pattern_index& index, std::string_view text, bool at_end) const {
  if (index.patterns.empty() || text.empty()) return;
  for (std::size_t length = 1; length <= std::min<std::size_t>(text.size(), 2); ++length) {
    const std::uint32_t key = at_end ? end_key(text, length) : start_key(text, length);
    if (!index.keys.test(key & 0xFFFF)) continue;
    const auto found = index.patterns.find(key);
    if (found != index.patterns.end()) {
      candidates_.insert(candidates_.end(), found->second.begin(), found->second.end());
    }
  }
}

bool pattern_set::component_named(std::string_view component, bool directory) const {
  if (component.empty()) return false;
  if (names_here(names_, component, directory, name_key(component))) return true;
  for (const std::size_t length : tails_.lengths) {
    if (length > component.size()) break;
    if (names_here(tails_, component.substr(component.size() - length), directory,
                   tail_key(component, length))) {
      return true;
    }
  }
  return false;
}

bool pattern_set::any_names(std::string_view name, bool is_directory) const {
  candidates_.clear();
  for (std::size_t start = 0;;) {
    const std::size_t slash = name.find('/', start);
    const std::size_t end = slash == NONE ? name.size() : slash;
    // What ends before a '/' is a directory above the entry.
    const bool directory = slash != NONE || is_directory;
    if (component_named(name.substr(start, end - start), directory)) return true;
    const std::string_view up_to_here = name.substr(0, end);
    if (!up_to_here.empty() &&
        names_here(paths_, up_to_here, directory, path_key(up_to_here))) {
      return true;
    }
    find(component_starts_, name.substr(start), false);
    find(ends_, up_to_here, true);
    if (slash == NONE) break;
    start = slash + 1;
  }
  find(name_starts_, name, false);
  return runs_name(name, is_directory);
}

bool pattern_set::runs_name(std::string_view name, bool is_directory) const {
  candidates_.insert(candidates_.end(), unfiled_.begin(), unfiled_.end());
  std::sort(candidates_.begin(), candidates_.end());
  candidates_.erase(std::unique(candidates_.begin(), candidates_.end()), candidates_.end());
  return std::any_of(candidates_.begin(), candidates_.end(), [&](std::uint32_t pattern) {
    return patterns_[pattern].names(name, is_directory);
  });
}

}  // namespace vorn
