// The program's own character classification over UTF-16 code units. It never uses the C
// library's locale-dependent functions, so every machine classifies data the same way.
#pragma once

namespace Kavo {

// The 27 whitespace code units: U+0009-000D, U+0020, U+0085, U+00A0, U+1680, U+180E,
// U+2000-200A, U+2028, U+2029, U+202F, U+205F, U+3000, U+FEFF.
bool isSpaceChar(char16_t c);

// Character classes behind the field statistics.
bool isDigitChar(char16_t c);
bool isUpperChar(char16_t c);
bool isLowerChar(char16_t c);
bool isPunctChar(char16_t c);

// Letters (the alphabetic classification used by the range check).
bool isLetterChar(char16_t c);

// Printable: letters, digits, punctuation and the blanks; never a control character.
bool isPrintChar(char16_t c);

// Simple uppercase mapping (the uppercase table); a code unit without one maps to itself.
char16_t toUpperChar(char16_t c);

// Characters an OCR front end produces.
bool isOcrChar(char16_t c);

}  // namespace Kavo
