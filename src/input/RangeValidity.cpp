#include "input/RangeValidity.h"

#include <cstdint>
#include <string>

#include "platform/CharClasses.h"
#include "platform/Text.h"

namespace Kavo {

namespace {

using View = std::u16string_view;

// The classes are those of characters: a surrogate pair is one character of its code point.
bool isDigitCode(char32_t c) { return codePointFlags(c) & CharTables::kDigit; }
bool isLetterCode(char32_t c) { return codePointFlags(c) & CharTables::kLetter; }
bool isSymbolCode(char32_t c) { return !isLetterCode(c) && !isDigitCode(c); }

// The character that ends text[0, end), moving end to its first unit.
char32_t previousCodePoint(View text, std::size_t& end) {
  const char32_t unit = text[--end];
  if (isLowSurrogate(unit) && end > 0 && isHighSurrogate(text[end - 1])) {
    --end;
    return 0x10000 + ((text[end] - 0xD800) << 10) + (unit - 0xDC00);
  }
  return unit;
}

char32_t lastCodePoint(View text) {
  std::size_t end = text.size();
  return previousCodePoint(text, end);
}

// Whether every character of text has the class flag. Units of the Basic Multilingual Plane are
// looked up directly; only a surrogate goes by the code point of its pair.
bool allOfFrom(View text, std::size_t i, std::uint8_t flag) {
  while (i < text.size()) {
    const char16_t unit = text[i];
    if (charFlags(unit) & flag)
      ++i;
    else if (!isSurrogate(unit) || !(charFlagsAt(text, i) & flag))
      return false;
  }
  return true;
}

inline bool allOf(View text, std::uint8_t flag) {
  std::size_t i = 0;
  while (i < text.size() && (charFlags(text[i]) & flag)) ++i;
  return i == text.size() || allOfFrom(text, i, flag);
}

// Reads the leading decimal number of text as a signed 32-bit integer, the way a C library
// conversion does: digits 0-9 from the start, stopping at the first other unit. False when there
// is no such digit or the value does not fit.
bool readInt32(View text, std::int64_t& value) {
  value = 0;
  std::size_t i = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + (text[i] - u'0');
    if (value > INT32_MAX) return false;
  }
  return i > 0;
}

// Splits text into the trailing run of characters for which member holds and the head before it.
void splitTrailing(View text, bool (*member)(char32_t), View& head, View& run) {
  std::size_t i = text.size();
  while (i > 0) {
    std::size_t before = i;
    if (!member(previousCodePoint(text, before))) break;
    i = before;
  }
  head = text.substr(0, i);
  run = text.substr(i);
}

// Both only letters: the same number of letters, and one position where they differ, rising.
bool letterRule(View lower, View upper, RangeType type) {
  if (type != RangeType::Both) return false;
  std::size_t i = 0, j = 0;
  char32_t l = 0, u = 0;
  while (i < lower.size() && j < upper.size()) {
    l = nextCodePoint(lower, i);
    u = nextCodePoint(upper, j);
    if (l != u) break;
  }
  if (l == u) return i == lower.size() && j == upper.size();
  if (u < l) return false;
  return lower.substr(i) == upper.substr(j);
}

bool decimalCommaRule(View lower, View upper) {
  const std::size_t lc = lower.find(u','), uc = upper.find(u',');
  const View lowerInt = lower.substr(0, lc), lowerDec = lower.substr(lc + 1);
  const View upperInt = upper.substr(0, uc), upperDec = upper.substr(uc + 1);
  for (View part : {lowerInt, lowerDec, upperInt, upperDec})
    if (part.empty() || !allOf(part, CharTables::kDigit)) return false;
  if (lowerDec.size() > 3 || upperDec.size() > 3) return false;
  std::int64_t l, u;
  if (!readInt32(lowerInt, l) || !readInt32(upperInt, u)) return false;
  if (l != u) return l < u;
  std::u16string ld(lowerDec), ud(upperDec);
  const std::size_t width = ld.size() > ud.size() ? ld.size() : ud.size();
  ld.resize(width, u'0');
  ud.resize(width, u'0');
  return ld <= ud;
}

bool validRange(View lower, View upper, RangeType type);

bool trailingRunRule(View lower, View upper, RangeType type, bool (*member)(char32_t)) {
  View lowerHead, lowerRun, upperHead, upperRun;
  splitTrailing(lower, member, lowerHead, lowerRun);
  splitTrailing(upper, member, upperHead, upperRun);
  if (lowerRun == upperRun) return validRange(lowerHead, upperHead, type);
  if (lowerHead == upperHead) return validRange(lowerRun, upperRun, type);
  return false;
}

bool validRange(View lower, View upper, RangeType type) {
  if (lower.empty() || upper.empty()) return false;
  const bool lowerDigits = allOf(lower, CharTables::kDigit), upperDigits = allOf(upper, CharTables::kDigit);
  if (lowerDigits) {
    std::int64_t l, u;
    return upperDigits && readInt32(lower, l) && readInt32(upper, u) && l <= u;
  }
  if (upperDigits) return false;
  const bool lowerLetters = allOf(lower, CharTables::kLetter), upperLetters = allOf(upper, CharTables::kLetter);
  if (lowerLetters) return upperLetters && letterRule(lower, upper, type);
  if (upperLetters) return false;
  if (lower.find(u',') != View::npos && upper.find(u',') != View::npos) return decimalCommaRule(lower, upper);
  const char32_t lowerLast = lastCodePoint(lower), upperLast = lastCodePoint(upper);
  if (isDigitCode(lowerLast)) return isDigitCode(upperLast) && trailingRunRule(lower, upper, type, isDigitCode);
  if (isLetterCode(lowerLast)) return isLetterCode(upperLast) && trailingRunRule(lower, upper, type, isLetterCode);
  if (!isSymbolCode(upperLast)) return false;
  View lowerHead, lowerRun, upperHead, upperRun;
  splitTrailing(lower, isSymbolCode, lowerHead, lowerRun);
  splitTrailing(upper, isSymbolCode, upperHead, upperRun);
  return lowerRun == upperRun && validRange(lowerHead, upperHead, type);
}

}  // namespace

bool isValidRange(std::u16string_view lower, std::u16string_view upper, RangeType rangeType) {
  try {
    return validRange(lower, upper, rangeType);
  } catch (...) {
    return false;  // only allocation can fail here; a range that cannot be checked is refused
  }
}

}  // namespace Kavo
