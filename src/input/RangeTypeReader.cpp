#include "input/RangeTypeReader.h"

#include <stdexcept>
#include <string>

#include "platform/CharClasses.h"

namespace Kavo {

RangeTypeReader::RangeTypeReader(char16_t evenChar, char16_t oddChar, char16_t bothChar)
    : evenChar_(evenChar), oddChar_(oddChar), bothChar_(bothChar) {
  if (evenChar == oddChar || evenChar == bothChar || oddChar == bothChar)
    throw std::invalid_argument("Cannot specify duplicate range type char");
  if (!isPrintChar(evenChar) || !isPrintChar(oddChar) || !isPrintChar(bothChar))
    throw std::invalid_argument("Range type char must be an alpha, digit, punctuation, or space character");
}

RangeType RangeTypeReader::rangeTypeOf(char16_t c) const {
  if (c == evenChar_) return RangeType::Even;
  if (c == oddChar_) return RangeType::Odd;
  if (c == bothChar_ || c == u' ') return RangeType::Both;
  std::string message = "\"";
  message += static_cast<char>(c & 0xFF);
  message += "\" is not a valid range type";
  throw std::invalid_argument(message);
}

FixedRangeTypeReader::FixedRangeTypeReader(char16_t evenChar, char16_t oddChar, char16_t bothChar,
                                           std::shared_ptr<FixedCadLineReader> lineReader, std::uint32_t column)
    : RangeTypeReader(evenChar, oddChar, bothChar), lineReader_(std::move(lineReader)), column_(column) {}

RangeType FixedRangeTypeReader::readRangeType() const {
  lineReader_->getColumns(column_, column_, true, text_);
  return typeOfColumn();
}

DelimitedRangeTypeReader::DelimitedRangeTypeReader(char16_t evenChar, char16_t oddChar, char16_t bothChar,
                                                   std::shared_ptr<DelimitedCadLineReader> lineReader,
                                                   std::uint32_t position)
    : RangeTypeReader(evenChar, oddChar, bothChar), lineReader_(std::move(lineReader)), position_(position) {
  if (position == 0) throw std::out_of_range("Position cannot be 0");
}

RangeType DelimitedRangeTypeReader::readRangeType() const {
  lineReader_->getColumn(position_, true, text_);
  return typeOfColumn();
}

}  // namespace Kavo
