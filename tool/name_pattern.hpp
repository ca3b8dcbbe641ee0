#pragma once
// Shell-style patterns on the names of an archive's entries, written with
// '/' between components:
//   ?          any one character but '/'
//   *          any run of characters without a '/'
//   **         any run of characters, '/' included; "**/" also matches
//              nothing, so that "**/x" matches "x" at the top as well
//   [abc] [a-z] [!a-z] [^a-z]
//              one character of the set, or not of it; never '/'
// There is no escape character: "[*]" matches a '*'. Characters are those
// of UTF-8 (platform/utf8_characters.hpp), compared exactly, case included.
//
// A pattern names an entry when it matches the entry's name or that of a
// directory above it, so that "docs" takes everything below docs. A
// pattern that ends in '/' names directories only (and what they hold).
// A leading '/' changes nothing: names start at the archive's top. With
// `anywhere`, a pattern without a '/' matches a name at any depth: "*.o"
// then names every .o file, and ".git" every .git directory.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class name_pattern {
 public:
  name_pattern(std::string_view text, bool anywhere);

  // `name` with '/' between components, and whether it is a directory's.
  bool names(std::string_view name, bool is_directory) const;

 private:
  enum class kind : std::uint8_t {
    character,    // `low`
    any,          // any character but '/'
    set,          // a character of `ranges` but '/', or of none when `negated`
    run,          // *: any run without '/'
    deep_run,     // **: any run
    directories,  // **/: nothing, or any run that ends in '/'
  };
  struct range {
    std::uint32_t low;
    std::uint32_t high;
  };
  // Small, as a set of many patterns keeps them all: a set's ranges lie in
  // `ranges_`, from `first_range` on.
  struct token {
    explicit token(kind step, std::uint32_t code = 0) : what(step), low(code) {}
    kind what;
    bool negated = false;
    std::uint32_t low;
    std::uint32_t first_range = 0;
    std::uint32_t range_count = 0;
  };
  friend class pattern_set;  // looks up the patterns that are literals

  // Parses "[...]" at text[position]; false (and nothing consumed) when
  // it is not closed, and the '[' is then a character of its own.
  bool parse_set(std::string_view text, std::size_t& position);
  bool accepts(const token& step, std::uint32_t code) const;
  // The states a run has reached: a mark for each state, and a list of
  // those marked, so that a step visits only those.
  class state_set {
   public:
    state_set(std::span<char> marks, std::span<std::uint32_t> list) : marks_(marks), list_(list) {}
    void add(std::size_t state);
    bool has(std::size_t state) const { return marks_[state] != 0; }
    bool empty() const { return count_ == 0; }
    std::span<const std::uint32_t> reached() const { return list_.first(count_); }
    void clear();

   private:
    std::span<char> marks_;  // all clear but those listed
    std::span<std::uint32_t> list_;
    std::size_t count_ = 0;
  };

  // Marks the state `index` reached, and those after it that the tokens
  // which may match nothing lead to.
  void enter(state_set& states, std::size_t index) const;

  std::vector<token> tokens_;
  std::vector<range> ranges_;
  bool directories_only_ = false;
};

}  // namespace vorn
