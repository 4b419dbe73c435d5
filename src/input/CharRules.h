// Character rules shared by the data file readers: trimming and collapsing whitespace, folding to
// uppercase, removing directional marks, and the checks that refuse unprintable characters and
// collect the characters that an OCR front end may not produce. Whitespace is the 27 code units of
// Kavo::isSpaceChar. A well-formed surrogate pair is one character, classified and folded by its
// code point; a lone surrogate is unprintable. Lengths stay counted in code units.
#pragma once

#include <set>
#include <string>
#include <string_view>

#include "input/ReasonText.h"

namespace Kavo {

// Removes trailing, then leading whitespace (a leading U+FEFF too).
void trimSpaces(std::u16string& value);
std::u16string_view trimSpaces(std::u16string_view value);

// For a value of two or more units: every whitespace unit becomes U+0020 and each run of them is
// reduced to one space. Shorter values are left as they are.
void collapseSpaces(std::u16string& value);

// Replaces every code unit by its entry in the uppercase table, and every surrogate pair by the
// pair of its code point's uppercase mapping.
void foldValue(std::u16string& value);

// The invisible bidirectional formatting marks that exports of Hebrew and Arabic text carry and
// no address input does: U+061C, U+200E, U+200F, U+202A-202E and U+2066-2069.
bool isDirectionalMark(char16_t c);

// Removes every directional mark from value; false when it held none.
bool removeDirectionalMarks(std::u16string& value);

// The stored form of a column's text in out (its capacity is reused): removeDirectionalMarks,
// trimSpaces, then collapseSpaces when `collapse` is set, then foldValue when `fold` is set.
// Field values, alias and canonical values and word-list words are all cleaned by it.
void cleanValue(std::u16string_view text, bool collapse, bool fold, std::u16string& out);

// The same in one pass, for text whose units are all below U+0100 and whose only whitespace is
// U+0020 (nearly every address value). False, with out unspecified, for any other text.
bool cleanLatinValue(std::u16string_view text, bool collapse, bool fold, std::u16string& out);

// Accepts the OCR characters; refuses an unprintable character with std::invalid_argument
// "Field contains unprintable character 0x0009" (the unit, or the code point of a surrogate pair,
// in lowercase hex digits, at least four: a lone surrogate shows as 0xd842); inserts every other
// character's code point into nonOcr. Characters before a refused one have been inserted already.
void checkValueCharacters(std::u16string_view value, std::set<char32_t>& nonOcr);

// The same check, appending every non-OCR code point to found (repeats included) instead of
// inserting it into a set, for a caller that keeps them apart until the value's line is accepted.
void checkValueCharacters(std::u16string_view value, std::u32string& found);

// The reason for the first unprintable character of a value, built in reason: "Field contains
// unprintable character 0x0009" (as checkValueCharacters names it); null when every character is
// printable. Collects nothing.
const char* unprintableValueReason(std::u16string_view value, ReasonText& reason);

// The same for an alias or canonical value: "Alias definition contains unprintable character
// 0x....".
const char* checkAliasCharacters(std::u16string_view value, ReasonText& reason);

}  // namespace Kavo
