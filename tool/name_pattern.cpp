/*
 * Compiles a pattern's text into a flat list of tokens and matches names against that list. The
 * constructor does all the parsing and hands bracketed sets to a helper that stores their ranges
 * in one shared vector, which tokens refer to by index and count. Matching leaves the tokens
 * untouched: it keeps two sets of reached token indices, one for the current character and one for
 * the next, and swaps them after each step. Reaching the index one past the last token means that
 * the whole pattern has matched.
 */
#include "tool/name_pattern.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/utf8_characters.hpp"

namespace vorn {

namespace {

constexpr std::uint32_t SLASH = '/';

}  // namespace

name_pattern::name_pattern(std::string_view text, bool anywhere) {
  // Trailing slashes go before the search for an inner '/', so with `anywhere` "build/" still
  // counts as having none and matches at any depth, while "/build" stays at the top.
  while (!text.empty() && text.back() == '/') {
    text.remove_suffix(1);
    directories_only_ = true;
  }
  const bool anchored = !text.empty() && text.front() == '/';
  while (!text.empty() && text.front() == '/') text.remove_prefix(1);
  if (anywhere && !anchored && text.find('/') == std::string_view::npos) {
    tokens_.emplace_back(kind::directories);
  }
  std::size_t position = 0;
  while (position < text.size()) {
    const char next = text[position];
    if (next == '*') {
      const std::size_t stars = text.find_first_not_of('*', position);
      const std::size_t end = stars == std::string_view::npos ? text.size() : stars;
      if (end - position == 1) {
        tokens_.emplace_back(kind::run);
        position = end;
      } else if (end < text.size() && text[end] == '/') {
        tokens_.emplace_back(kind::directories);
        position = end + 1;
      } else {
        tokens_.emplace_back(kind::deep_run);
        position = end;
      }
    } else if (next == '?') {
      tokens_.emplace_back(kind::any);
      // When a '[' is never closed, parse_set leaves `position` alone and this branch takes the
      // '[' as a literal.
      ++position;
    } else if (next != '[' || !parse_set(text, position)) {
      const text_character character = character_at(text, position);
      tokens_.emplace_back(kind::character, character.code);
      position += character.length;
    }
  }
  tokens_.shrink_to_fit();
  ranges_.shrink_to_fit();
}

bool name_pattern::parse_set(std::string_view text, std::size_t& position) {
  std::size_t at = position + 1;
  token set(kind::set);
  set.first_range = static_cast<std::uint32_t>(ranges_.size());
  if (at < text.size() && (text[at] == '!' || text[at] == '^')) {
    set.negated = true;
    ++at;
  }
  // A ']' first is a member, not the end.
  for (bool first = true; at < text.size() && (first || text[at] != ']'); first = false) {
    const text_character low = character_at(text, at);
    at += low.length;
    range member{low.code, low.code};
    // A '-' just before the ']' is a member itself: "[a-]" holds 'a' and '-', while "[a-z]"
    // becomes one range.
    if (at + 1 < text.size() && text[at] == '-' && text[at + 1] != ']') {
      const text_character high = character_at(text, at + 1);
      member.high = high.code;
      at += 1 + high.length;
    }
    ranges_.push_back(member);
  }
  // Ranges already pushed for the unclosed set are dropped, so that the next set's first_range
  // starts in the right place.
  if (at >= text.size()) {
    ranges_.resize(set.first_range);
    return false;
  }
  set.range_count = static_cast<std::uint32_t>(ranges_.size()) - set.first_range;
  position = at + 1;
  tokens_.push_back(set);
  return true;
}

bool name_pattern::accepts(const token& step, std::uint32_t code) const {
  switch (step.what) {
    case kind::character: return code == step.low;
    case kind::any: return code != SLASH;
    case kind::set: {
      // Tested before negation, or "[!a]" would accept a '/' and cross into another component.
      if (code == SLASH) return false;
      const auto first = ranges_.begin() + step.first_range;
      const bool member = std::any_of(first, first + step.range_count, [&](const range& r) {
        return code >= r.low && code <= r.high;
      });
      return member != step.negated;
    }
    default: return false;
  }
}

void name_pattern::state_set::add(std::size_t state) {
  // Listing a state once keeps count_ within the list, which has room for one entry per state.
  if (marks_[state] != 0) return;
  marks_[state] = 1;
  list_[count_++] = static_cast<std::uint32_t>(state);
}

void name_pattern::state_set::clear() {
  // The marks must be cleared while count_ still tells which states are listed.
  for (const std::uint32_t state : reached()) marks_[state] = 0;
  count_ = 0;
}

void name_pattern::enter(state_set& states, std::size_t index) const {
  // Stops at the first token that must consume a character. For "a**", entering index 1 after the
  // 'a' marks 1 and also 2, the end, so "a" alone matches.
  for (; index < tokens_.size(); ++index) {
    states.add(index);
    const kind what = tokens_[index].what;
    if (what != kind::run && what != kind::deep_run && what != kind::directories) return;
  }
  states.add(index);
}

// The tokens run as a set of states, one per token and one for the end,
// over the name's characters: time linear in the name for each state
// reached, whatever the stars. The end reached just before a '/' is a
// directory above the entry matched. A "**/" is passed over where it is
// entered, matching nothing, or after a '/', never inside a component:
// "**/x" names "x" and "a/x", not "ax".
bool name_pattern::names(std::string_view name, bool is_directory) const {
  const std::size_t end = tokens_.size();
  // On the stack for most patterns: a set of patterns runs some on many names.
  constexpr std::size_t ON_STACK = 32;
  std::array<char, 2 * ON_STACK> stack_marks{};
  std::array<std::uint32_t, 2 * ON_STACK> stack_lists{};
  std::vector<char> marks;
  std::vector<std::uint32_t> lists;
  std::span<char> mark_space = stack_marks;
  std::span<std::uint32_t> list_space = stack_lists;
  // Up to 31 tokens fit on the stack, since the end takes a state too. Marks must start at zero;
  // the lists need not.
  if (end + 1 > ON_STACK) {
    marks.assign(2 * (end + 1), 0);
    lists.resize(2 * (end + 1));
    mark_space = marks;
    list_space = lists;
  }
  const std::size_t half = mark_space.size() / 2;
  state_set one(mark_space.first(half), list_space.first(half));
  state_set other(mark_space.subspan(half), list_space.subspan(half));
  state_set* states = &one;
  state_set* next = &other;
  enter(*states, 0);
  for (std::size_t position = 0; position < name.size();) {
    const text_character character = character_at(name, position);
    // What matched here is a directory whatever the entry is, so directories_only_ has no say:
    // "docs/" names the file "docs/a".
    if (character.code == SLASH && states->has(end)) return true;
    next->clear();
    for (const std::uint32_t index : states->reached()) {
      // The end consumes nothing, so "docs" does not match "docs2".
      if (index == end) continue;
      const token& step = tokens_[index];
      switch (step.what) {
        case kind::run:
          if (character.code != SLASH) enter(*next, index);
          break;
        case kind::deep_run: enter(*next, index); break;
        case kind::directories:
          next->add(index);
          if (character.code == SLASH) enter(*next, index + 1);
          break;
        default:
          if (accepts(step, character.code)) enter(*next, index + 1);
      }
    }
    if (next->empty()) return false;
    std::swap(states, next);
    position += character.length;
  }
  return states->has(end) && (is_directory || !directories_only_);
}

}  // namespace vorn
