#include "input/RangeValidity.h"

#include <cstdint>
#include <string>

#include "platform/CharClasses.h"

namespace Kavo {

namespace {

using View = std::u16string_view;

bool allOf(View text, bool (*member)(char16_t)) {
  for (char16_t c : text)
    if (!member(c)) return false;
  return true;
}

bool isSymbolChar(char16_t c) { return !isLetterChar(c) && !isDigitChar(c); }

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

// Splits text into the trailing run of units for which member holds and the head before it.
void splitTrailing(View text, bool (*member)(char16_t), View& head, View& run) {
  std::size_t i = text.size();
  while (i > 0 && member(text[i - 1])) --i;
  head = text.substr(0, i);
  run = text.substr(i);
}

bool letterRule(View lower, View upper, RangeType type) {
  if (lower.size() != upper.size() || type != RangeType::Both) return false;
  std::size_t i = 0;
  while (i < lower.size() && lower[i] == upper[i]) ++i;
  if (i == lower.size()) return true;
  if (upper[i] < lower[i]) return false;
  return lower.substr(i + 1) == upper.substr(i + 1);
}

bool decimalCommaRule(View lower, View upper) {
  const std::size_t lc = lower.find(u','), uc = upper.find(u',');
  const View lowerInt = lower.substr(0, lc), lowerDec = lower.substr(lc + 1);
  const View upperInt = upper.substr(0, uc), upperDec = upper.substr(uc + 1);
  for (View part : {lowerInt, lowerDec, upperInt, upperDec})
    if (part.empty() || !allOf(part, isDigitChar)) return false;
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

bool trailingRunRule(View lower, View upper, RangeType type, bool (*member)(char16_t)) {
  View lowerHead, lowerRun, upperHead, upperRun;
  splitTrailing(lower, member, lowerHead, lowerRun);
  splitTrailing(upper, member, upperHead, upperRun);
  if (lowerRun == upperRun) return validRange(lowerHead, upperHead, type);
  if (lowerHead == upperHead) return validRange(lowerRun, upperRun, type);
  return false;
}

bool validRange(View lower, View upper, RangeType type) {
  if (lower.empty() || upper.empty()) return false;
  const bool lowerDigits = allOf(lower, isDigitChar), upperDigits = allOf(upper, isDigitChar);
  if (lowerDigits) {
    std::int64_t l, u;
    return upperDigits && readInt32(lower, l) && readInt32(upper, u) && l <= u;
  }
  if (upperDigits) return false;
  const bool lowerLetters = allOf(lower, isLetterChar), upperLetters = allOf(upper, isLetterChar);
  if (lowerLetters) return upperLetters && letterRule(lower, upper, type);
  if (upperLetters) return false;
  if (lower.find(u',') != View::npos && upper.find(u',') != View::npos) return decimalCommaRule(lower, upper);
  const char16_t lowerLast = lower.back(), upperLast = upper.back();
  if (isDigitChar(lowerLast)) return isDigitChar(upperLast) && trailingRunRule(lower, upper, type, isDigitChar);
  if (isLetterChar(lowerLast)) return isLetterChar(upperLast) && trailingRunRule(lower, upper, type, isLetterChar);
  if (!isSymbolChar(upperLast)) return false;
  View lowerHead, lowerRun, upperHead, upperRun;
  splitTrailing(lower, isSymbolChar, lowerHead, lowerRun);
  splitTrailing(upper, isSymbolChar, upperHead, upperRun);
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
