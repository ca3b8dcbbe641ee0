#!/usr/bin/env python3
"""Generates tool/character_widths_table.hpp and tool/character_widths_table.cpp.

The tables say how many columns of a terminal a character takes, as
terminals draw it, in ranges of code points:
  none  nonspacing and enclosing marks (Mn, Me), format characters (Cf,
        zero-width joiners and spaces among them) and the vowels and final
        consonants of conjoining Hangul jamo, which join the character
        before them; the soft hyphen and the prepended concatenation marks,
        which are drawn, are left out;
  two   East Asian Width W and F (the unassigned code points of the CJK
        blocks and planes 2 and 3 included, as the data's defaults say),
        Emoji_Presentation, and the unassigned code points kept for
        pictographs (Extended_Pictographic), where later versions put their
        new emoji: a terminal that knows them draws them wide, and a count
        too wide only leaves a column free.
Every other character takes one column.

The data come from the Unicode Character Database as Debian's unicode-data
package installs it.

Usage: scripts/generate_character_widths_table.py [--check] [UNICODE_DIRECTORY] [output directory]
(defaults: /usr/share/unicode and tool). With --check, compares the files in
that directory instead of writing them and exits with status 1 when they differ.
"""

import pathlib
import re
import sys

import generated_files

DEFAULT_SOURCE = "/usr/share/unicode"
DEFAULT_DIRECTORY = "tool"
EAST_ASIAN_WIDTH = "extracted/DerivedEastAsianWidth.txt"
GENERAL_CATEGORY = "extracted/DerivedGeneralCategory.txt"
PROPERTIES = "PropList.txt"
HANGUL_SYLLABLE_TYPE = "HangulSyllableType.txt"
EMOJI = "emoji/emoji-data.txt"
ZERO_CATEGORIES = ("Mn", "Me", "Cf")
DRAWN_FORMAT_CHARACTERS = {0x00AD}  # SOFT HYPHEN
WIDE_WIDTHS = ("W", "F", "Wide", "Fullwidth")
JOINING_JAMO = ("V", "T")
LAST_CODE_POINT = 0x10FFFF


def parse_range(text):
    first, _, last = text.strip().partition("..")
    return int(first, 16), int(last or first, 16)


def records(text):
    """(first, last, value) of every data line, in file order."""
    for line in text.splitlines():
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        code_points, value = [field.strip() for field in line.split(";")[:2]]
        yield parse_range(code_points) + (value,)


def version_of(text, name):
    version = re.search(r"^# %s-([0-9.]+)\.txt" % re.escape(name), text, re.MULTILINE)
    assert version, "no version line: not Unicode's %s.txt" % name
    return version.group(1)


def east_asian_wide(text):
    """The code points of East Asian Width W or F, the defaults of the
    @missing lines first (later lines override earlier ones)."""
    wide = set()
    for line in text.splitlines():
        missing = re.match(r"#\s*@missing:\s*([0-9A-Fa-f.]+)\s*;\s*(\w+)", line)
        if not missing:
            continue
        first, last = parse_range(missing.group(1))
        if first == 0 and last == LAST_CODE_POINT:
            continue  # Neutral, one column
        if missing.group(2) in WIDE_WIDTHS:
            wide.update(range(first, last + 1))
        else:
            wide.difference_update(range(first, last + 1))
    for first, last, width in records(text):
        if width in WIDE_WIDTHS:
            wide.update(range(first, last + 1))
        else:
            wide.difference_update(range(first, last + 1))
    return wide


def with_value(text, wanted):
    found = set()
    for first, last, value in records(text):
        if value in wanted:
            found.update(range(first, last + 1))
    return found


def ranges(code_points):
    """[(first, last)] of the runs of consecutive code points, ascending."""
    runs = []
    for code_point in sorted(code_points):
        if runs and runs[-1][1] + 1 == code_point:
            runs[-1][1] = code_point
        else:
            runs.append([code_point, code_point])
    return [tuple(run) for run in runs]


def read_widths(source):
    def read(name):
        return (source / name).read_text(encoding="utf-8")

    widths_text = read(EAST_ASIAN_WIDTH)
    version = version_of(widths_text, "DerivedEastAsianWidth")
    categories_text = read(GENERAL_CATEGORY)
    assert version_of(categories_text, "DerivedGeneralCategory") == version, "versions differ"
    properties_text = read(PROPERTIES)
    assert version_of(properties_text, "PropList") == version, "versions differ"
    hangul_text = read(HANGUL_SYLLABLE_TYPE)
    assert version_of(hangul_text, "HangulSyllableType") == version, "versions differ"

    zero = with_value(categories_text, ZERO_CATEGORIES)
    zero -= DRAWN_FORMAT_CHARACTERS
    zero -= with_value(properties_text, ("Prepended_Concatenation_Mark",))
    zero |= with_value(hangul_text, JOINING_JAMO)
    emoji_text = read(EMOJI)
    wide = east_asian_wide(widths_text) | with_value(emoji_text, ("Emoji_Presentation",))
    wide |= with_value(emoji_text, ("Extended_Pictographic",)) & with_value(categories_text, ("Cn",))
    # A mark that joins the character before it takes none, whatever its width.
    wide -= zero
    return version, ranges(zero), ranges(wide)


def render(version, zero, wide):
    generated = ("// Generated by scripts/generate_character_widths_table.py from Unicode's\n"
                 "// character data %s; do not edit.\n" % version)
    header = generated + """#pragma once
// How many columns of a terminal characters take, the data behind
// tool/terminal_text.cpp.

#include <cstddef>
#include <cstdint>

namespace vorn::character_widths_data {

inline constexpr char UNICODE_VERSION[] = "%s";
inline constexpr std::size_t ZERO_WIDTH_COUNT = %d;
inline constexpr std::size_t DOUBLE_WIDTH_COUNT = %d;

struct code_range {
  std::uint32_t first;
  std::uint32_t last;
};

// Ascending and apart: the characters drawn on the one before them (marks,
// format characters, joining jamo), and those that take two columns (wide
// and full-width East Asian characters, emoji). All others take one.
extern const code_range zero_width[ZERO_WIDTH_COUNT];
extern const code_range double_width[DOUBLE_WIDTH_COUNT];

}  // namespace vorn::character_widths_data
""" % (version, len(zero), len(wide))

    def rows(code_ranges):
        return "".join("    {0x%05X, 0x%05X},\n" % pair for pair in code_ranges)

    source = generated + """#include "tool/character_widths_table.hpp"

namespace vorn::character_widths_data {

constexpr code_range zero_width[ZERO_WIDTH_COUNT] = {
%s};

constexpr code_range double_width[DOUBLE_WIDTH_COUNT] = {
%s};

}  // namespace vorn::character_widths_data
""" % (rows(zero), rows(wide))
    return {"character_widths_table.hpp": header, "character_widths_table.cpp": source}


def main(arguments):
    check = "--check" in arguments
    paths = [argument for argument in arguments if argument != "--check"]
    source = pathlib.Path(paths[0] if paths else DEFAULT_SOURCE)
    directory = pathlib.Path(paths[1] if len(paths) > 1 else DEFAULT_DIRECTORY)
    needed = (EAST_ASIAN_WIDTH, GENERAL_CATEGORY, PROPERTIES, HANGUL_SYLLABLE_TYPE, EMOJI)
    missing = [str(source / name) for name in needed if not (source / name).exists()]
    if missing:
        print("%s missing; Debian's unicode-data package installs them" % ", ".join(missing),
              file=sys.stderr)
        return 1
    return generated_files.write_or_check(render(*read_widths(source)), directory, check,
                                          "scripts/generate_character_widths_table.py")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
