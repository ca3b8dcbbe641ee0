#include "tool/pattern_set.hpp"

#include <algorithm>

#include "platform/utf8_characters.hpp"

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
  return static_cast<std::uint32_t>(text.size() & 0xFF) << 8 | byte_at(text, text.size() - 1);
}

// A literal filed in a tree is cut to this many bytes: what a name must
// start with, it must start with in part too, and the tree stays small.
constexpr std::size_t LONGEST_FILED = 32;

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

  // The runs of literal tokens: the one it starts with (after "**/") is
  // where it is filed, or else the one it ends with; the one it ends with
  // and the longest of the others must be in a name for it to be run.
  const auto number = static_cast<std::uint32_t>(patterns_.size());
  std::string inner;
  std::string head;
  std::size_t index = literal_from(first, head);
  std::string tail;
  while (index < tokens.size()) {
    if (tokens[index].what != name_pattern::kind::character) {
      ++index;
      continue;
    }
    std::string run;
    index = literal_from(index, run);
    if (index == tokens.size()) {
      tail = std::move(run);
    } else if (run.size() > inner.size()) {
      inner = std::move(run);
    }
  }
  if (!head.empty()) {
    (at_any_depth ? component_starts_ : name_starts_).add(head, false, number);
  } else if (!tail.empty()) {
    ends_.add(tail, true, number);
    tail.clear();  // found only where a name ends with it
  } else {
    unfiled_.push_back(number);
  }
  patterns_.push_back(runnable_of(std::move(pattern), std::move(tail), std::move(inner)));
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

void pattern_set::literal_tree::add(std::string_view literal, bool backwards,
                                    std::uint32_t pattern) {
  literal = backwards ? literal.substr(literal.size() - std::min(literal.size(), LONGEST_FILED))
                      : literal.substr(0, LONGEST_FILED);
  std::uint32_t at = NONE;
  for (std::size_t step = 0; step < literal.size(); ++step) {
    const auto byte = static_cast<std::uint8_t>(literal[backwards ? literal.size() - 1 - step : step]);
    std::uint32_t next = at == NONE ? top_[byte] : child(at, byte);
    if (next == NONE) {
      next = static_cast<std::uint32_t>(nodes_.size());
      nodes_.push_back({});
      nodes_.back().byte = byte;
      if (at == NONE) {
        top_[byte] = next;
      } else {
        nodes_.back().next_sibling = nodes_[at].first_child;
        nodes_[at].first_child = next;
      }
    }
    at = next;
  }
  filed_.push_back({pattern, nodes_[at].first_filed});
  nodes_[at].first_filed = static_cast<std::uint32_t>(filed_.size() - 1);
}

std::uint32_t pattern_set::literal_tree::child(std::uint32_t parent, std::uint8_t byte) const {
  std::uint32_t each = nodes_[parent].first_child;
  while (each != NONE && nodes_[each].byte != byte) each = nodes_[each].next_sibling;
  return each;
}

void pattern_set::literal_tree::find(std::string_view text, bool backwards,
                                     std::vector<std::uint32_t>& found) const {
  std::uint32_t at = NONE;
  for (std::size_t step = 0; step < text.size(); ++step) {
    const auto byte = static_cast<std::uint8_t>(text[backwards ? text.size() - 1 - step : step]);
    at = at == NONE ? top_[byte] : child(at, byte);
    if (at == NONE) return;
    for (std::uint32_t each = nodes_[at].first_filed; each != NONE; each = filed_[each].next) {
      found.push_back(filed_[each].pattern);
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
    component_starts_.find(name.substr(start), false, candidates_);
    ends_.find(up_to_here, true, candidates_);
    if (slash == NONE) break;
    start = slash + 1;
  }
  name_starts_.find(name, false, candidates_);
  return runs_name(name, is_directory);
}

// A pattern that ends with a character, or a set of them, ends a match
// with one of few bytes: the last of a character's UTF-8 form, any byte
// that ends a character beyond ASCII.
pattern_set::runnable pattern_set::runnable_of(name_pattern pattern, std::string tail,
                                               std::string inner) {
  runnable made{std::move(pattern), std::move(tail), std::move(inner), false, {}};
  if (made.pattern.tokens_.empty()) return made;
  const name_pattern::token& last = made.pattern.tokens_.back();
  if (last.what == name_pattern::kind::character) {
    std::string bytes;
    append_character(bytes, last.low);
    made.last_bytes.set(static_cast<std::uint8_t>(bytes.back()));
    made.last_known = true;
  } else if (last.what == name_pattern::kind::set && !last.negated) {
    for (std::uint32_t index = 0; index < last.range_count; ++index) {
      const name_pattern::range& range = made.pattern.ranges_[last.first_range + index];
      for (std::uint32_t code = range.low; code <= std::min<std::uint32_t>(range.high, 0x7F); ++code) {
        made.last_bytes.set(code);
      }
      if (range.high >= 0x80) {
        for (std::uint32_t byte = 0x80; byte <= 0xFF; ++byte) made.last_bytes.set(byte);
      }
    }
    made.last_known = true;
  }
  return made;
}

// An end is where a name or a directory above it ends.
bool pattern_set::runnable::may_name(std::string_view name) const {
  if (!inner.empty() && name.find(inner) == std::string_view::npos) return false;
  if (!last_known) return true;
  for (std::size_t end = name.find('/');; end = name.find('/', end + 1)) {
    const std::string_view before = name.substr(0, end);
    if (!before.empty() && last_bytes.test(static_cast<std::uint8_t>(before.back())) &&
        before.ends_with(tail)) {
      return true;
    }
    if (end == std::string_view::npos) return false;
  }
}

bool pattern_set::runs_name(std::string_view name, bool is_directory) const {
  candidates_.insert(candidates_.end(), unfiled_.begin(), unfiled_.end());
  std::sort(candidates_.begin(), candidates_.end());
  candidates_.erase(std::unique(candidates_.begin(), candidates_.end()), candidates_.end());
  return std::any_of(candidates_.begin(), candidates_.end(), [&](std::uint32_t number) {
    const runnable& candidate = patterns_[number];
    return candidate.may_name(name) && candidate.pattern.names(name, is_directory);
  });
}

}  // namespace vorn
