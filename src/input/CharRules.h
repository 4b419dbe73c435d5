// Character rules shared by the data file readers: trimming and collapsing whitespace, folding to
// uppercase, and the checks that refuse unprintable characters and collect the characters that an
// OCR front end may not produce. Whitespace is the 27 code units of Kavo::isSpaceChar.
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

// Replaces every code unit by its entry in the uppercase table.
void foldValue(std::u16string& value);

// The stored form of a column's text in out (its capacity is reused): trimSpaces, then
// collapseSpaces when `collapse` is set, then foldValue when `fold` is set.
void cleanValue(std::u16string_view text, bool collapse, bool fold, std::u16string& out);

// The same in one pass, for text whose units are all below U+0100 and whose only whitespace is
// U+0020 (nearly every address value). False, with out unspecified, for any other text.
bool cleanLatinValue(std::u16string_view text, bool collapse, bool fold, std::u16string& out);

// Accepts the OCR characters; refuses an unprintable unit with std::invalid_argument
// "Field contains unprintable character 0x0009" (four lowercase hex digits); inserts every other
// unit into nonOcr. Units before a refused one have been inserted already.
void checkValueCharacters(std::u16string_view value, std::set<char16_t>& nonOcr);

// The same check, appending every non-OCR unit to found (repeats included) instead of inserting
// it into a set, for a caller that keeps them apart until the value's line is accepted.
void checkValueCharacters(std::u16string_view value, std::u16string& found);

// The reason for the first unprintable unit of a value, built in reason: "Field contains
// unprintable character 0x0009" (four lowercase hex digits); null when every unit is printable.
// Collects nothing.
const char* unprintableValueReason(std::u16string_view value, ReasonText& reason);

// The same for an alias or canonical value: "Alias definition contains unprintable character
// 0x....".
const char* checkAliasCharacters(std::u16string_view value, ReasonText& reason);

}  // namespace Kavo
