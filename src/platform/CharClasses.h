// The program's own character classification over UTF-16 code units. It never uses the C
// library's locale-dependent functions, so every machine classifies data the same way.
// The tables are generated from the Unicode Character Database with the repertoire of Unicode 5.1
// (tools/gen_unicode_tables.py); each query on a code unit is two table loads and no branch.
//
// A surrogate unit on its own belongs to no class (it is unprintable). A well-formed surrogate
// pair is one character, classified by the code point it encodes (codePointFlags): the callers
// that look at units first turn to the code point only for a unit that is not printable, so text
// of the Basic Multilingual Plane never pays for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/CharClassesTables.h"
#include "platform/Text.h"

namespace Kavo {

// The 27 whitespace code units: U+0009-000D, U+0020, U+0085, U+00A0, U+1680, U+180E,
// U+2000-200A, U+2028, U+2029, U+202F, U+205F, U+3000, U+FEFF.
inline bool isSpaceChar(char16_t c) { return CharTables::flagsOf(c) & CharTables::kSpace; }

// Character classes behind the field statistics. Within U+0000-00FF they are fixed lists;
// above it digit = Nd, upper = Lu Lt, lower = Ll Lt and lowercase modifier letters,
// punct = the punctuation and symbol categories.
inline bool isDigitChar(char16_t c) { return CharTables::flagsOf(c) & CharTables::kDigit; }
inline bool isUpperChar(char16_t c) { return CharTables::flagsOf(c) & CharTables::kUpper; }
inline bool isLowerChar(char16_t c) { return CharTables::flagsOf(c) & CharTables::kLower; }
inline bool isPunctChar(char16_t c) { return CharTables::flagsOf(c) & CharTables::kPunct; }

// Letters (the alphabetic classification used by the range check). Never also a digit.
inline bool isLetterChar(char16_t c) { return CharTables::flagsOf(c) & CharTables::kLetter; }

// Printable: letters, digits, punctuation, the blanks, marks and other numbers; never a control
// character, a surrogate, a private-use or an unassigned code unit.
inline bool isPrintChar(char16_t c) { return CharTables::flagsOf(c) & CharTables::kPrint; }

// Simple uppercase mapping (the uppercase table); a code unit without one maps to itself.
inline char16_t toUpperChar(char16_t c) {
  return static_cast<char16_t>(c + CharTables::kUpperDeltaBlocks[CharTables::kUpperIndex[c >> 8]][c & 0xFF]);
}

// Characters an OCR front end produces.
inline bool isOcrChar(char16_t c) { return CharTables::flagsOf(c) & CharTables::kOcr; }

// All flags of a code unit at once (CharTables::kSpace ...), for loops that test several classes.
inline std::uint8_t charFlags(char16_t c) { return CharTables::flagsOf(c); }

// The flags of a code point above U+FFFF (a range lookup). None of them is whitespace or an OCR
// character.
std::uint8_t supplementaryFlags(char32_t c);

// The flags of any code point up to U+10FFFF; a surrogate code point has none.
inline std::uint8_t codePointFlags(char32_t c) {
  return c < 0x10000 ? CharTables::flagsOf(static_cast<char16_t>(c)) : supplementaryFlags(c);
}

// The flags of the character at text[i], moving i past it (two units for a surrogate pair).
inline std::uint8_t charFlagsAt(std::u16string_view text, std::size_t& i) {
  return codePointFlags(nextCodePoint(text, i));
}

// Simple uppercase mapping of any code point, as toUpperChar; above U+FFFF only the Deseret
// lowercase letters have one.
char32_t toUpperCodePoint(char32_t c);

}  // namespace Kavo
