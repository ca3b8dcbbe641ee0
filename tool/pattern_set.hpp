#pragma once
// Many patterns of tool/name_pattern.hpp, compiled once and asked together
// whether any of them names an entry, in time that grows with the name, not
// with the number of patterns.
//
// The commonest kinds are looked up rather than run. A literal name
// (".git", "build/") and a literal tail ("*.o", "*~"), as a pattern without
// a '/' is matched at any depth, are looked up in hash maps for each
// component of the name; a literal path ("/docs", "src/gen"), for the name
// and each directory above it. Every other pattern is filed under the first
// bytes it must start with, or else the last bytes it must end with, where
// a component (or the name, for a pattern with a '/') starts or a name or a
// directory above it ends; only the patterns filed under what a name holds
// are run on it, with those that start and end with neither (such as
// "*.py[co]"), which are run on every name.
//
// Asking uses scratch space of the set's own: one thread at a time.

#include <bitset>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tool/name_pattern.hpp"

namespace vorn {

class pattern_set {
 public:
  // `text` with '/' between components; `anywhere` as for name_pattern.
  void add(std::string_view text, bool anywhere);
  // `name` with '/' between components, and whether it is a directory's.
  bool any_names(std::string_view name, bool is_directory) const;

 private:
  // Which entries a literal names where it matches: any, or directories.
  using naming = std::uint8_t;
  static constexpr naming ANY_ENTRY = 1;
  static constexpr naming DIRECTORIES = 2;

  // Literals and what each names, with a filter of one bit for each pair
  // of bytes that a literal is keyed by, which passes over most lookups.
  struct literal_map {
    std::unordered_map<std::string_view, naming> literals;
    std::bitset<1 << 16> keys;
    std::vector<std::size_t> lengths;  // of the literals, each once, ascending
  };
  // The patterns to run, by the one or two bytes they start or end with.
  struct pattern_index {
    std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> patterns;
    std::bitset<1 << 16> keys;
  };

  static void add_literal(literal_map& map, std::string_view literal, naming what,
                          std::uint32_t key);
  static bool names_here(const literal_map& map, std::string_view literal, bool directory,
                         std::uint32_t key);
  static void file(pattern_index& index, std::string_view bytes, std::uint32_t pattern);
  // Adds the patterns filed under the first bytes (or, `at_end`, the last)
  // of `text` to the candidates.
  void find(const pattern_index& index, std::string_view text, bool at_end) const;
  bool component_named(std::string_view component, bool directory) const;
  bool runs_name(std::string_view name, bool is_directory) const;

  std::deque<std::string> texts_;  // what the maps' keys view
  literal_map names_;              // the whole of a component
  literal_map tails_;              // the end of a component
  literal_map paths_;              // the name, or a directory above it
  std::vector<name_pattern> patterns_;  // run
  pattern_index component_starts_;  // for patterns that start at any depth
  pattern_index name_starts_;       // for those that start at the top
  pattern_index ends_;              // for those filed under their end
  std::vector<std::uint32_t> unfiled_;
  mutable std::vector<std::uint32_t> candidates_;
};

}  // namespace vorn
