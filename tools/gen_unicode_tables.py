#!/usr/bin/env python3
"""Generates src/platform/CharClassesTables.cpp from the Unicode Character Database.

The two-level tables cover the 65,536 UTF-16 code units; the code points U+10000-10FFFF (the
characters a surrogate pair encodes) are sorted range lists, as they are rare in address data.
The repertoire is frozen at Unicode 5.1: code points assigned later (DerivedAge.txt) belong to no
class and map to themselves, so the data are classified the same way whichever Unicode version
the database in use has.

Usage: tools/gen_unicode_tables.py [--ucd /usr/share/unicode] [--out src/platform/CharClassesTables.cpp]
The output depends only on the database files, so running it twice gives the same file.
"""

import argparse
import os
import sys

FROZEN_AGE = (5, 1)

# Flag bits; keep in step with platform/CharClasses.h.
SPACE, DIGIT, UPPER, LOWER, PUNCT, LETTER, PRINT, OCR = (1 << i for i in range(8))

WHITESPACE = {*range(0x09, 0x0E), 0x20, 0x85, 0xA0, 0x1680, 0x180E, *range(0x2000, 0x200B),
              0x2028, 0x2029, 0x202F, 0x205F, 0x3000, 0xFEFF}
# Whitespace characters that are blanks (printable); the rest are controls or separators.
PRINTABLE_BLANKS = {0x20, 0xA0, 0x1680, 0x180E, *range(0x2000, 0x200B), 0x202F, 0x205F, 0x3000}
# Format characters that are ordinary parts of words (Persian, Indic scripts, emoji sequences):
# zero width non-joiner and joiner are printable.
PRINTABLE_FORMAT = {0x200C, 0x200D}

LAST_CODE_POINT = 0x10FFFF


def ranges(*spans):
    out = set()
    for s in spans:
        if isinstance(s, tuple):
            out.update(range(s[0], s[1] + 1))
        else:
            out.add(s)
    return out


# The first 256 code units, fixed row by row.
LATIN1 = {
    DIGIT: ranges((0x30, 0x39), 0xB2, 0xB3, 0xB9),
    UPPER: ranges((0x41, 0x5A), (0xC0, 0xD6), (0xD8, 0xDE)),
    LOWER: ranges((0x61, 0x7A), 0xAA, 0xB5, 0xBA, (0xDF, 0xF6), (0xF8, 0xFF)),
    PUNCT: ranges((0x21, 0x2F), (0x3A, 0x40), (0x5B, 0x60), (0x7B, 0x7E), (0xA1, 0xBF), 0xD7, 0xF7),
    LETTER: ranges((0x41, 0x5A), (0x61, 0x7A), 0xAA, 0xB5, 0xBA, (0xC0, 0xD6), (0xD8, 0xF6), (0xF8, 0xFF)),
}

# Letter class above U+00FF: modifier letters that are not alphabetic, and letter numbers and
# marks that are.
LETTER_OMITTED = ranges(0x02B9, 0x02BA, (0x02C6, 0x02CF), 0x02EC, 0x0374)
LETTER_ADDED = ranges((0x16EE, 0x16F0), (0x2160, 0x2182), (0x2185, 0x2188), 0x3007, (0x3021, 0x3029),
                      (0x3038, 0x303A), 0x0E31, (0x0E34, 0x0E3A), (0x0E47, 0x0E4E), 0x1885, 0x1886)

OCR_CHARS = ranges(0x20, (0x22, 0x23), (0x25, 0x2A), (0x2C, 0x39), (0x40, 0x5A), (0x61, 0x7A))


def parse_range(text):
    if '..' in text:
        a, b = text.split('..')
        return int(a, 16), int(b, 16)
    v = int(text, 16)
    return v, v


def read_ages(ucd):
    """Code units assigned by the frozen version."""
    assigned = set()
    with open(os.path.join(ucd, 'DerivedAge.txt'), encoding='utf-8') as f:
        for line in f:
            line = line.split('#', 1)[0].strip()
            if not line:
                continue
            cps, age = (p.strip() for p in line.split(';'))
            major, minor = (int(x) for x in age.split('.'))
            if (major, minor) <= FROZEN_AGE:
                a, b = parse_range(cps)
                assigned.update(range(a, b + 1))
    return assigned


def read_unicode_data(ucd):
    """General category and simple case mappings of every code point."""
    category, upper, lower = {}, {}, {}
    first = None
    with open(os.path.join(ucd, 'UnicodeData.txt'), encoding='utf-8') as f:
        for line in f:
            fields = line.rstrip('\n').split(';')
            cp = int(fields[0], 16)
            name, gc = fields[1], fields[2]
            if name.endswith(', First>'):
                first = cp
                continue
            if name.endswith(', Last>'):
                for c in range(first, cp + 1):
                    category[c] = gc
                continue
            category[cp] = gc
            if fields[12]:
                upper[cp] = int(fields[12], 16)
            if fields[13]:
                lower[cp] = int(fields[13], 16)
    return category, upper, lower


def read_property(ucd, filename, prop):
    out = set()
    with open(os.path.join(ucd, filename), encoding='utf-8') as f:
        for line in f:
            line = line.split('#', 1)[0].strip()
            if not line:
                continue
            cps, name = (p.strip() for p in line.split(';'))
            if name == prop:
                a, b = parse_range(cps)
                out.update(range(a, b + 1))
    return out


def build(ucd):
    assigned = read_ages(ucd)
    category, upper_map, lower_map = read_unicode_data(ucd)
    other_lower = read_property(ucd, 'PropList.txt', 'Other_Lowercase')

    flags = [0] * (LAST_CODE_POINT + 1)
    for c in range(0x100):
        for bit, members in LATIN1.items():
            if c in members:
                flags[c] |= bit
    for c in sorted(assigned):
        if c < 0x100:
            continue
        gc = category.get(c, 'Cn')
        f = 0
        if gc == 'Nd':
            f |= DIGIT
        if gc in ('Lu', 'Lt'):
            f |= UPPER
        if gc in ('Ll', 'Lt') or (gc in ('Lm', 'Lo') and c in other_lower):
            f |= LOWER
        if gc[0] == 'P' or gc[0] == 'S':
            f |= PUNCT
        if (gc[0] == 'L' and c not in LETTER_OMITTED) or c in LETTER_ADDED:
            f |= LETTER
        # Modifier letters that are not alphabetic count as punctuation (and so are printable).
        if c in LETTER_OMITTED:
            f |= PUNCT
        # Marks and other numbers are printable without belonging to a class.
        if gc[0] == 'M' or gc in ('Nl', 'No'):
            f |= PRINT
        flags[c] = f
    for c in range(LAST_CODE_POINT + 1):
        if not flags[c] and c not in WHITESPACE and c not in PRINTABLE_BLANKS and c not in PRINTABLE_FORMAT:
            continue
        if c in WHITESPACE:
            flags[c] |= SPACE
        if flags[c] & (DIGIT | LETTER | PUNCT) or c in PRINTABLE_BLANKS or c in PRINTABLE_FORMAT:
            flags[c] |= PRINT
        if c in OCR_CHARS:
            flags[c] |= OCR
        if flags[c] & DIGIT and flags[c] & LETTER:
            sys.exit('code point %04X is both digit and letter' % c)

    upper = {}
    for c, u in upper_map.items():
        if c in assigned and u in assigned and lower_map.get(u) == c:
            if (c < 0x10000) != (u < 0x10000):
                sys.exit('%04X maps across the BMP boundary' % c)
            upper[c] = u
    return flags, upper


def two_level(values):
    """Splits 65,536 values into 256 blocks of 256 and shares identical blocks."""
    blocks, index = [], []
    seen = {}
    for hi in range(256):
        block = tuple(values[hi * 256:(hi + 1) * 256])
        if block not in seen:
            seen[block] = len(blocks)
            blocks.append(block)
        index.append(seen[block])
    return index, blocks


def format_rows(values, fmt, per_line):
    lines = []
    for i in range(0, len(values), per_line):
        lines.append('    ' + ', '.join(fmt % v for v in values[i:i + per_line]) + ',')
    return '\n'.join(lines)


def runs(values):
    """(first, last, value) for every run of equal non-zero values over consecutive code points,
    given as a dict from code point to value."""
    out = []
    for c in sorted(values):
        v = values[c]
        if not v:
            continue
        if out and out[-1][1] == c - 1 and out[-1][2] == v:
            out[-1][1] = c
        else:
            out.append([c, c, v])
    return out


def emit(flags, upper):
    flag_index, flag_blocks = two_level(flags[:0x10000])
    # The uppercase table is stored as 16-bit differences, which makes most blocks identical.
    delta = [(upper.get(c, c) - c) & 0xFFFF for c in range(0x10000)]
    upper_index, upper_blocks = two_level(delta)
    supplementary_flags = runs({c: flags[c] for c in range(0x10000, LAST_CODE_POINT + 1) if flags[c]})
    supplementary_upper = runs({c: u - c for c, u in upper.items() if c >= 0x10000})
    out = []
    out.append('// Generated by tools/gen_unicode_tables.py from the Unicode Character Database; do not edit.')
    out.append('// Two-level tables over the UTF-16 code units: the high byte selects a block of 256 entries.')
    out.append('// Code points above U+FFFF: sorted lists of ranges.')
    out.append('#include "platform/CharClassesTables.h"')
    out.append('')
    out.append('namespace Kavo::CharTables {')
    out.append('')
    out.append('const std::uint8_t kFlagIndex[256] = {')
    out.append(format_rows(flag_index, '%d', 16))
    out.append('};')
    out.append('')
    out.append('const std::uint8_t kFlagBlocks[%d][256] = {' % len(flag_blocks))
    for b in flag_blocks:
        out.append('  {')
        out.append(format_rows(b, '0x%02x', 16))
        out.append('  },')
    out.append('};')
    out.append('')
    out.append('const std::uint8_t kUpperIndex[256] = {')
    out.append(format_rows(upper_index, '%d', 16))
    out.append('};')
    out.append('')
    out.append('const std::uint16_t kUpperDeltaBlocks[%d][256] = {' % len(upper_blocks))
    for b in upper_blocks:
        out.append('  {')
        out.append(format_rows(b, '0x%04x', 12))
        out.append('  },')
    out.append('};')
    out.append('')
    out.append('const SupplementaryFlags kSupplementaryFlags[%d] = {' % len(supplementary_flags))
    out.append(format_rows([tuple(r) for r in supplementary_flags], '{0x%05x, 0x%05x, 0x%02x}', 4))
    out.append('};')
    out.append('const std::size_t kSupplementaryFlagCount = %d;' % len(supplementary_flags))
    out.append('')
    out.append('const SupplementaryUpper kSupplementaryUpper[%d] = {' % len(supplementary_upper))
    out.append(format_rows([tuple(r) for r in supplementary_upper], '{0x%05x, 0x%05x, %d}', 4))
    out.append('};')
    out.append('const std::size_t kSupplementaryUpperCount = %d;' % len(supplementary_upper))
    out.append('')
    out.append('}  // namespace Kavo::CharTables')
    stats = {
        'flag blocks': len(flag_blocks), 'upper blocks': len(upper_blocks),
        'supplementary ranges': len(supplementary_flags), 'supplementary upper ranges': len(supplementary_upper),
        'letters': sum(1 for f in flags if f & LETTER), 'digits': sum(1 for f in flags if f & DIGIT),
        'upper': sum(1 for f in flags if f & UPPER), 'lower': sum(1 for f in flags if f & LOWER),
        'punct': sum(1 for f in flags if f & PUNCT), 'print': sum(1 for f in flags if f & PRINT),
        'mapped': sum(1 for c, u in upper.items() if u != c),
    }
    return '\n'.join(out) + '\n', stats


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--ucd', default='/usr/share/unicode')
    parser.add_argument('--out', default=os.path.join(here, '..', 'src', 'platform', 'CharClassesTables.cpp'))
    args = parser.parse_args()
    flags, upper = build(args.ucd)
    text, stats = emit(flags, upper)
    with open(args.out, 'w', encoding='ascii', newline='\n') as f:
        f.write(text)
    print(' '.join('%s=%d' % kv for kv in stats.items()), file=sys.stderr)


if __name__ == '__main__':
    main()
