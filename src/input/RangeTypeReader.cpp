/*
 * Maps the range-type column of an address line to Even, Odd or Both. The base class keeps the
 * three declared characters, which are checked at construction, and turns one character into a
 * type. The fixed and delimited subclasses differ only in how they fetch the column text from
 * their shared line reader before handing it to typeOfColumn.
 */
#include "input/RangeTypeReader.h"

#include <stdexcept>

#include "input/CharRules.h"
#include "platform/CharClasses.h"
#include "platform/Text.h"

namespace Kavo {

RangeTypeReader::RangeTypeReader(char16_t evenChar, char16_t oddChar, char16_t bothChar)
    : evenChar_(evenChar), oddChar_(oddChar), bothChar_(bothChar) {
  // A duplicate would make one branch of rangeTypeOf unreachable: with even and odd both 'E', 'E'
  // would always read as Even.
  if (evenChar == oddChar || evenChar == bothChar || oddChar == bothChar)
    throw std::invalid_argument("Cannot specify duplicate range type char");
  if (!isPrintChar(evenChar) || !isPrintChar(oddChar) || !isPrintChar(bothChar))
    throw std::invalid_argument("Range type char must be an alpha, digit, punctuation, or space character");
}

const char* RangeTypeReader::rangeTypeOf(char32_t c, RangeType& type) const {
  if (c == evenChar_) {
    type = RangeType::Even;
  } else if (c == oddChar_) {
    type = RangeType::Odd;
  } else if (c == bothChar_ || c == u' ') {
    type = RangeType::Both;
  } else {
    // reason_ is mutable so this const method can build the text; the next failure overwrites it.
    return reason_.quoted(c, " is not a valid range type");
  }
  return nullptr;
}

FixedRangeTypeReader::FixedRangeTypeReader(char16_t evenChar, char16_t oddChar, char16_t bothChar,
                                           std::shared_ptr<FixedCadLineReader> lineReader, std::uint32_t column)
    : RangeTypeReader(evenChar, oddChar, bothChar), lineReader_(std::move(lineReader)), column_(column) {}

const char* RangeTypeReader::typeOfColumn(std::u16string_view column, RangeType& type) const {
  const std::u16string_view trimmed = trimSpaces(column);
  // An empty or all-space column is read as a space, which gives Both.
  if (trimmed.empty()) return rangeTypeOf(u' ', type);
  std::size_t next = 0;
  // Only the first code point decides, so "EX" reads as 'E'. A surrogate pair gives a code point
  // above U+FFFF, which cannot equal any of the three characters and so yields a reason.
  return rangeTypeOf(nextCodePoint(trimmed, next), type);
}

const char* FixedRangeTypeReader::readRangeType(RangeType& type) const {
  std::u16string_view column;
  // column_ is passed as both the first and the last column, so the slice is one column wide; a
  // reason from the line reader is passed on unchanged.
  if (const char* reason = lineReader_->columnsText(column_, column_, column)) return reason;
  return typeOfColumn(column, type);
}

DelimitedRangeTypeReader::DelimitedRangeTypeReader(char16_t evenChar, char16_t oddChar, char16_t bothChar,
                                                   std::shared_ptr<DelimitedCadLineReader> lineReader,
                                                   std::uint32_t position)
    : RangeTypeReader(evenChar, oddChar, bothChar), lineReader_(std::move(lineReader)), position_(position) {
  // Zero is refused once here instead of failing on every line.
  if (position == 0) throw std::out_of_range("Position cannot be 0");
}

const char* DelimitedRangeTypeReader::readRangeType(RangeType& type) const {
  std::u16string_view column;
  if (const char* reason = lineReader_->columnText(position_, column)) return reason;
  return typeOfColumn(column, type);
}

}  // namespace Kavo
