#include "input/CadFieldReader.h"

#include <stdexcept>

#include "input/CharRules.h"

namespace Kavo {

std::u16string CadFieldReader::readValue() const {
  std::u16string out;
  readValue(out);
  return out;
}

RangedValue CadFieldReader::readRangedValue(const RangeTypeReader* rangeTypeReader) const {
  RangedValue out;
  readRangedValue(rangeTypeReader, out);
  return out;
}

void CadFieldReader::readRangedValue(const RangeTypeReader* rangeTypeReader, RangedValue& out) const {
  if (!field_->isRanged()) throw std::logic_error("Field does not have ranged values");
  out.text.clear();
  out.lowerBound.clear();
  out.upperBound.clear();
  out.rangeType = RangeType::Both;
  readValue(value_);
  if (value_.empty()) return;

  const char16_t delimiter = static_cast<unsigned char>(field_->rangeDelimiter());
  const std::u16string_view value(value_);
  const std::size_t first = value.find(delimiter);
  if (first == std::u16string_view::npos) {
    out.lowerBound.assign(value);
    out.upperBound.assign(value);
  } else {
    if (value.find(delimiter, first + 1) != std::u16string_view::npos)
      throw std::logic_error("Ranged value has more than one delimiter");
    out.lowerBound.assign(trimSpaces(value.substr(0, first)));
    out.upperBound.assign(trimSpaces(value.substr(first + 1)));
  }
  if (out.lowerBound.empty()) throw std::logic_error("Lower bound of ranged value cannot be empty");
  if (out.upperBound.empty()) throw std::logic_error("Upper bound of ranged value cannot be empty");
  if (rangeTypeReader) out.rangeType = rangeTypeReader->readRangeType();
}

FixedCadFieldReader::FixedCadFieldReader(FieldPtr field, std::shared_ptr<FixedCadLineReader> lineReader,
                                         std::uint32_t beginCol, std::uint32_t endCol)
    : CadFieldReader(std::move(field)), lineReader_(std::move(lineReader)), beginCol_(beginCol), endCol_(endCol) {
  if (beginCol == 0 || endCol == 0) throw std::out_of_range("Column number cannot be 0");
  if (endCol < beginCol)
    throw std::invalid_argument("Beginning column number cannot be greater than ending column number");
}

void FixedCadFieldReader::readValue(std::u16string& out) const {
  cleanValue(lineReader_->columnsText(beginCol_, endCol_), collapse(), fold(), out);
}

DelimitedCadFieldReader::DelimitedCadFieldReader(FieldPtr field, std::shared_ptr<DelimitedCadLineReader> lineReader,
                                                 std::uint32_t position)
    : CadFieldReader(std::move(field)), lineReader_(std::move(lineReader)), position_(position) {
  if (position == 0) throw std::out_of_range("Position cannot be 0");
}

void DelimitedCadFieldReader::readValue(std::u16string& out) const {
  cleanValue(lineReader_->columnText(position_), collapse(), fold(), out);
}

RangedNoDelimiterCadFieldReader::RangedNoDelimiterCadFieldReader(FieldPtr field,
                                                                 std::shared_ptr<CadFieldReader> lowerReader,
                                                                 std::shared_ptr<CadFieldReader> upperReader)
    : CadFieldReader(std::move(field)), lowerReader_(std::move(lowerReader)), upperReader_(std::move(upperReader)) {}

void RangedNoDelimiterCadFieldReader::readValue(std::u16string&) const {
  throw std::logic_error("Cannot get non-ranged value from ranged field reader");
}

void RangedNoDelimiterCadFieldReader::readRangedValue(const RangeTypeReader* rangeTypeReader,
                                                      RangedValue& out) const {
  if (!field_->isRanged()) throw std::logic_error("Field does not have ranged values");
  out.text.clear();
  out.rangeType = RangeType::Both;
  lowerReader_->readValue(out.lowerBound);
  upperReader_->readValue(out.upperBound);
  if (out.lowerBound.empty() != out.upperBound.empty())
    throw std::logic_error("Upper and lower bounds of ranged value must both have values or must both be empty");
  if (rangeTypeReader) out.rangeType = rangeTypeReader->readRangeType();
}

}  // namespace Kavo
