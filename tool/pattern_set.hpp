#pragma once
// Many patterns of tool/name_pattern.hpp, compiled once and asked together
// whether any of them names an entry, in time that grows with the name, not
// with the number of patterns.
//
// The commonest kinds are looked up rather than run. A literal name
// (".git", "build/") and a literal tail ("*.o", "*~"), as a pattern without
// a '/' is matched at any depth, are looked up in hash maps for each
// component of the name; a literal path ("/docs", "src/gen"), for the name
// and each directory above it. Every other pattern is filed under the bytes
// it must start with, or else those it must end with, in a tree of their
// bytes that a name is walked down from where a component (or the name,
// for a pattern with a '/') starts or where it or a directory above ends;
// only the patterns found are run on the name, with those that start and
// end with neither (such as "*.py[co]"), which are run on every name that
// holds the literal bytes they hold (".py").
//
// Asking uses scratch space of the set's own: one thread at a time.

#include <array>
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
  // The patterns to run, by the literal bytes they start (or end) with:
  // a tree with a node for each run of bytes that some literal starts
  // with, holding the patterns whose literal ends there.
  class literal_tree {
   public:
    literal_tree() { top_.fill(NONE); }
    // `literal` read forwards, or with `backwards` from its end.
    void add(std::string_view literal, bool backwards, std::uint32_t pattern);
    // Appends to `found` the patterns whose literal `text` starts with
    // (or, `backwards`, ends with).
    void find(std::string_view text, bool backwards, std::vector<std::uint32_t>& found) const;

   private:
    static constexpr std::uint32_t NONE = 0xFFFFFFFF;
    // Below the top, a node's children are a list through their siblings:
    // most nodes have one.
    struct node {
      std::uint32_t first_child = NONE;
      std::uint32_t next_sibling = NONE;
      std::uint32_t first_filed = NONE;
      std::uint8_t byte = 0;
    };
    struct filed {
      std::uint32_t pattern;
      std::uint32_t next;  // the next filed at the same node, or NONE
    };
    std::uint32_t child(std::uint32_t parent, std::uint8_t byte) const;

    std::array<std::uint32_t, 256> top_;  // the nodes of one byte, by that byte
    std::vector<node> nodes_;
    std::vector<filed> filed_;
  };

  static void add_literal(literal_map& map, std::string_view literal, naming what,
                          std::uint32_t key);
  static bool names_here(const literal_map& map, std::string_view literal, bool directory,
                         std::uint32_t key);
  bool component_named(std::string_view component, bool directory) const;
  bool runs_name(std::string_view name, bool is_directory) const;

  std::deque<std::string> texts_;  // what the maps' keys view
  literal_map names_;              // the whole of a component
  literal_map tails_;              // the end of a component
  literal_map paths_;              // the name, or a directory above it
  // A pattern to run, with literals that a name it names must hold.
  struct runnable {
    name_pattern pattern;
    std::string tail;   // where the name or a directory above ends
    std::string inner;  // anywhere
    // The bytes that such an end may be, when its last token says.
    bool last_known = false;
    std::bitset<256> last_bytes;
    bool may_name(std::string_view name) const;
  };
  static runnable runnable_of(name_pattern pattern, std::string tail, std::string inner);
  std::vector<runnable> patterns_;
  literal_tree component_starts_;  // for patterns that start at any depth
  literal_tree name_starts_;       // for those that start at the top
  literal_tree ends_;              // for those filed under their end
  std::vector<std::uint32_t> unfiled_;
  mutable std::vector<std::uint32_t> candidates_;
};

}  // namespace vorn
