#!/usr/bin/env python3
"""Generates platform/cp932_table.hpp and platform/cp932_table.cpp.

The tables reproduce, one character at a time, what the Windows calls
MultiByteToWideChar and WideCharToMultiByte do for code page 932 with no
flags and no default character, so that the POSIX build converts code set 17
exactly as the Windows build does.

Python's cp932 codec decodes every single byte and every valid lead/trail pair
as Windows does, so it seeds both directions. Its encoder differs from
Windows, so the encode table is built from the decoder instead, with the
rules below that the Windows calls follow:
  - a unit the code page cannot represent becomes "?" (0x3F);
  - where a unit has two codes, the lower code wins, except that a code of
    the NEC-selected IBM extensions (leads 0xED and 0xEE) loses to the IBM
    extension code (leads 0xFA to 0xFC) of the same character;
  - a few units the code page lacks get a best-fit code (BEST_FIT below).
Python's encoder gives 456 units another code than the Windows calls: 373
characters of the IBM extensions, which it encodes with their NEC-selected
duplicate; the 80 units of BEST_FIT, which it cannot encode; and U+2016,
U+2212 and U+301C, which it encodes one way although no code decodes to
them, and which Windows turns into '?'.

Usage: scripts/generate_cp932_table.py [output directory]   (default: platform)
With --check, compares the files in that directory instead of writing them and
exits with status 1 when they differ.
"""

import pathlib
import sys

import generated_files

LEAD_BYTES = list(range(0x81, 0xA0)) + list(range(0xE0, 0xFD))
TRAIL_BYTES = list(range(0x40, 0x7F)) + list(range(0x80, 0xFD))

# What MultiByteToWideChar returns for a lead/trail pair with no character,
# and for a lead byte that ends the string (it takes the terminator as its
# trail byte).
NO_CHARACTER = 0x30FB
# The user-defined area: its pairs decode to the private-use units from
# U+E000 in order, so they are computed rather than stored.
USER_AREA_LEADS = range(0xF0, 0xFA)
USER_AREA_FIRST_UNIT = 0xE000
# The row number of a lead byte with no stored row.
NO_ROW = 0xFF
# The code page's default character, for units it cannot represent.
DEFAULT_CHARACTER = 0x3F

# Best-fit codes WideCharToMultiByte produces for units code page 932 has no
# character for: (units, code).
BEST_FIT = [
    # Latin-1 signs drawn as the nearest ASCII or full-width sign.
    ([0x00A1], 0x21),  # inverted exclamation mark -> !
    ([0x00A2], 0x8191),  # cent sign -> full-width cent sign
    ([0x00A3], 0x8192),  # pound sign -> full-width pound sign
    ([0x00A5], 0x5C),  # yen sign -> 0x5C, the yen sign of Japanese fonts
    ([0x00A6], 0x7C),  # broken bar -> |
    ([0x00A9], 0x63),  # copyright sign -> c
    ([0x00AA], 0x61),  # feminine ordinal -> a
    ([0x00AB], 0x81E1),  # left guillemet -> much-less-than
    ([0x00AC], 0x81CA),  # not sign -> full-width not sign
    ([0x00AD], 0x2D),  # soft hyphen -> -
    ([0x00AE], 0x52),  # registered sign -> R
    ([0x00AF], 0x8150),  # macron -> full-width macron
    ([0x00B2], 0x32),  # superscript two -> 2
    ([0x00B3], 0x33),  # superscript three -> 3
    ([0x00B5], 0x83CA),  # micro sign -> Greek small mu
    ([0x00B7], 0x8145),  # middle dot -> katakana middle dot
    ([0x00B8], 0x8143),  # cedilla -> full-width comma
    ([0x00B9], 0x31),  # superscript one -> 1
    ([0x00BA], 0x6F),  # masculine ordinal -> o
    ([0x00BB], 0x81E2),  # right guillemet -> much-greater-than
    # Latin-1 letters lose their accents.
    (list(range(0x00C0, 0x00C7)), 0x41),  # A with accents, AE -> A
    ([0x00C7], 0x43),  # C cedilla -> C
    (list(range(0x00C8, 0x00CC)), 0x45),  # E with accents -> E
    (list(range(0x00CC, 0x00D0)), 0x49),  # I with accents -> I
    ([0x00D0], 0x44),  # eth -> D
    ([0x00D1], 0x4E),  # N tilde -> N
    (list(range(0x00D2, 0x00D7)) + [0x00D8], 0x4F),  # O with accents, O stroke -> O
    (list(range(0x00D9, 0x00DD)), 0x55),  # U with accents -> U
    ([0x00DD], 0x59),  # Y acute -> Y
    ([0x00DE], 0x54),  # thorn -> T
    ([0x00DF], 0x73),  # sharp s -> s
    (list(range(0x00E0, 0x00E7)), 0x61),  # a with accents, ae -> a
    ([0x00E7], 0x63),  # c cedilla -> c
    (list(range(0x00E8, 0x00EC)), 0x65),  # e with accents -> e
    (list(range(0x00EC, 0x00F0)), 0x69),  # i with accents -> i
    ([0x00F0], 0x64),  # eth -> d
    ([0x00F1], 0x6E),  # n tilde -> n
    (list(range(0x00F2, 0x00F7)) + [0x00F8], 0x6F),  # o with accents, o stroke -> o
    (list(range(0x00F9, 0x00FD)), 0x75),  # u with accents -> u
    ([0x00FD, 0x00FF], 0x79),  # y acute, y diaeresis -> y
    ([0x00FE], 0x74),  # thorn -> t
    # Hiragana vu -> katakana vu.
    ([0x3094], 0x8394),
]


def decode(raw):
    """The unit Python's cp932 codec gives for `raw`, or None."""
    try:
        text = raw.decode("cp932")
    except UnicodeDecodeError:
        return None
    assert len(text) == 1
    return ord(text)


def single_byte_units():
    """MultiByteToWideChar of each byte 0x80 to 0xFF with its terminator."""
    units = []
    for byte in range(0x80, 0x100):
        unit = None if byte in LEAD_BYTES else decode(bytes([byte]))
        units.append(NO_CHARACTER if unit is None else unit)
    return units


def pair_units():
    """MultiByteToWideChar of each lead/trail pair, lead-major."""
    units = []
    for lead in LEAD_BYTES:
        for trail in TRAIL_BYTES:
            unit = decode(bytes([lead, trail]))
            units.append(NO_CHARACTER if unit is None else unit)
    return units


def pair_rows(pairs):
    """The rows of `pairs` worth storing, and each lead's row among them:
    NO_ROW for a lead of the user-defined area (checked to run in order) and
    for one whose pairs have no character at all."""
    rows, row_of_lead = [], []
    for index, lead in enumerate(LEAD_BYTES):
        row = pairs[index * len(TRAIL_BYTES):(index + 1) * len(TRAIL_BYTES)]
        if lead in USER_AREA_LEADS:
            first = USER_AREA_FIRST_UNIT + (lead - USER_AREA_LEADS[0]) * len(TRAIL_BYTES)
            assert row == list(range(first, first + len(TRAIL_BYTES))), "lead %02X" % lead
            row_of_lead.append(NO_ROW)
        elif all(unit == NO_CHARACTER for unit in row):
            row_of_lead.append(NO_ROW)
        else:
            row_of_lead.append(len(rows))
            rows.append((lead, row))
    assert len(rows) < NO_ROW
    return rows, row_of_lead


def encode_preference(code):
    """Sort key among the codes of one unit: the smallest wins."""
    nec_selected = (code >> 8) in (0xED, 0xEE)
    return (nec_selected, code)


def encodings():
    """{unit: code} of every unit WideCharToMultiByte does not turn into '?'."""
    codes_of = {}
    candidates = [bytes([byte]) for byte in range(0x100) if byte not in LEAD_BYTES]
    candidates += [bytes([lead, trail]) for lead in LEAD_BYTES for trail in TRAIL_BYTES]
    for raw in candidates:
        unit = decode(raw)
        if unit is not None:
            codes_of.setdefault(unit, []).append(int.from_bytes(raw, "big"))
    table = {unit: min(codes, key=encode_preference) for unit, codes in codes_of.items()}
    for units, code in BEST_FIT:
        for unit in units:
            assert unit not in table, "best fit for a unit the code page has: %04X" % unit
            table[unit] = code
    return {unit: code for unit, code in table.items() if code != DEFAULT_CHARACTER}


def user_area_substitutes(table):
    """{code: code} for each code the encoder produces in the user-defined
    area (lead 0xF0 and above) whose character code page 932 also holds
    below it; the lowest such code."""
    codes_of = {}
    for raw in [bytes([lead, trail]) for lead in LEAD_BYTES for trail in TRAIL_BYTES]:
        unit = decode(raw)
        if unit is not None:
            codes_of.setdefault(unit, []).append(int.from_bytes(raw, "big"))
    substitutes = {}
    for unit, code in table.items():
        if code >> 8 >= 0xF0:
            lower = [other for other in codes_of[unit] if other >> 8 < 0xF0]
            if lower:
                substitutes[code] = min(lower)
    return substitutes


def page_starts(units):
    """Index of the first unit of each high byte in the ascending `units`."""
    starts = [0] * 257
    for unit in units:
        starts[(unit >> 8) + 1] += 1
    for page in range(256):
        starts[page + 1] += starts[page]
    return starts


def hex_rows(values, digits):
    items = ["0x%0*X" % (digits, value) for value in values]
    rows = [", ".join(items[i:i + 12]) for i in range(0, len(items), 12)]
    return "".join("    %s,\n" % row for row in rows)


def render():
    generated = "// Generated by scripts/generate_cp932_table.py; do not edit.\n"
    table = encodings()
    units = sorted(table)
    rows, row_of_lead = pair_rows(pair_units())
    substitutes = user_area_substitutes(table)
    substituted = sorted(substitutes)

    header = generated + """#pragma once
// Code page 932 data behind platform/cp932.cpp.

#include <cstddef>
#include <cstdint>

namespace vorn::cp932_data {

inline constexpr std::size_t LEAD_COUNT = %d;
inline constexpr std::size_t TRAIL_COUNT = %d;
inline constexpr std::size_t PAIR_ROW_COUNT = %d;
inline constexpr std::size_t ENCODING_COUNT = %d;
inline constexpr std::size_t SUBSTITUTE_COUNT = %d;

// The user-defined area: the pairs of these leads decode to the private-use
// units from USER_AREA_FIRST_UNIT on, in lead/trail order.
inline constexpr std::uint32_t USER_AREA_FIRST_LEAD = 0x%02X;
inline constexpr std::uint32_t USER_AREA_LAST_LEAD = 0x%02X;
inline constexpr std::uint16_t USER_AREA_FIRST_UNIT = 0x%04X;
inline constexpr std::uint8_t NO_ROW = 0x%02X;

// Unit of each byte 0x80 to 0xFF on its own (a lead byte: U+30FB).
extern const std::uint16_t single_byte_units[128];
// Each lead's row of pair_units, in the order of the byte classes; NO_ROW
// for the user-defined area and for a lead none of whose pairs is a
// character (all U+30FB).
extern const std::uint8_t pair_rows[LEAD_COUNT];
// Unit of each lead/trail pair: [row of the lead][trail index], the trail
// in the order of the byte classes.
extern const std::uint16_t pair_units[PAIR_ROW_COUNT][TRAIL_COUNT];
// Every unit that does not encode as '?', ascending, with its code; the
// units with high byte h are those from index encoded_page_starts[h] to
// encoded_page_starts[h + 1].
extern const std::uint16_t encoded_units[ENCODING_COUNT];
extern const std::uint16_t encoded_codes[ENCODING_COUNT];
extern const std::uint16_t encoded_page_starts[257];
// Codes of the user-defined area that the encoder produces, ascending, with
// the code below that area holding the same character.
extern const std::uint16_t substituted_codes[SUBSTITUTE_COUNT];
extern const std::uint16_t substitute_codes[SUBSTITUTE_COUNT];

}  // namespace vorn::cp932_data
""" % (len(LEAD_BYTES), len(TRAIL_BYTES), len(rows), len(units), len(substituted),
       USER_AREA_LEADS[0], USER_AREA_LEADS[-1], USER_AREA_FIRST_UNIT, NO_ROW)

    stored_rows = "".join("  {  // lead 0x%02X\n%s  },\n" % (lead, hex_rows(row, 4))
                          for lead, row in rows)
    source = generated + """#include "platform/cp932_table.hpp"

namespace vorn::cp932_data {

constexpr std::uint16_t single_byte_units[128] = {
%s};

constexpr std::uint8_t pair_rows[LEAD_COUNT] = {
%s};

constexpr std::uint16_t pair_units[PAIR_ROW_COUNT][TRAIL_COUNT] = {
%s};

constexpr std::uint16_t encoded_units[ENCODING_COUNT] = {
%s};

constexpr std::uint16_t encoded_codes[ENCODING_COUNT] = {
%s};

constexpr std::uint16_t encoded_page_starts[257] = {
%s};

constexpr std::uint16_t substituted_codes[SUBSTITUTE_COUNT] = {
%s};

constexpr std::uint16_t substitute_codes[SUBSTITUTE_COUNT] = {
%s};

}  // namespace vorn::cp932_data
""" % (hex_rows(single_byte_units(), 4), hex_rows(row_of_lead, 2), stored_rows, hex_rows(units, 4),
       hex_rows([table[unit] for unit in units], 4), hex_rows(page_starts(units), 4),
       hex_rows(substituted, 4), hex_rows([substitutes[code] for code in substituted], 4))
    return {"cp932_table.hpp": header, "cp932_table.cpp": source}


def main(arguments):
    check = "--check" in arguments
    paths = [argument for argument in arguments if argument != "--check"]
    directory = pathlib.Path(paths[0] if paths else "platform")
    return generated_files.write_or_check(render(), directory, check,
                                          "scripts/generate_cp932_table.py")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
