/*
 * Produces the stored value of one field from the current line. The fixed and delimited readers
 * view untrimmed column text from their shared line reader and clean it by the field's rules;
 * readRangedValue builds a ranged field's bounds on top of readValue. The line reader must have
 * taken the line before any value is read. A ranged field without range delimiter combines two
 * ordinary readers, one per bound.
 */
#include "input/CadFieldReader.h"

#include <stdexcept>

#include "input/CharRules.h"
#include "platform/CharClasses.h"

namespace Kavo {

// storedDelimiter_ can use field_ in its initializer because field_ is declared first and already
// holds the moved pointer; reordering these members would read a moved-from pointer.
CadFieldReader::CadFieldReader(FieldPtr field)
    : field_(std::move(field)),
      storedDelimiter_(fold() ? toUpperChar(field_->rangeDelimiter()) : field_->rangeDelimiter()) {}

const char* CadFieldReader::readRangedValue(const RangeTypeReader* rangeTypeReader, RangedValue& out) const {
  if (!field_->isRanged()) return "Field does not have ranged values";
  out.text.clear();
  out.lowerBound.clear();
  out.upperBound.clear();
  out.rangeType = RangeType::Both;
  if (const char* reason = readValue(value_)) return reason;
  if (value_.empty()) return nullptr;

  const char16_t delimiter = storedDelimiter_;
  const std::u16string_view value(value_);
  const std::size_t first = value.find(delimiter);
  // Without a delimiter the value is a single-point range: "120" gives bounds 120 and 120. With
  // one delimiter each side is trimmed, so "100 - 198" split at '-' gives "100" and "198", while
  // "- 198" fails on the empty lower bound.
  if (first == std::u16string_view::npos) {
    out.lowerBound.assign(value);
    out.upperBound.assign(value);
  } else {
    if (value.find(delimiter, first + 1) != std::u16string_view::npos) return "Ranged value has more than one delimiter";
    out.lowerBound.assign(trimSpaces(value.substr(0, first)));
    out.upperBound.assign(trimSpaces(value.substr(first + 1)));
  }
  if (out.lowerBound.empty()) return "Lower bound of ranged value cannot be empty";
  if (out.upperBound.empty()) return "Upper bound of ranged value cannot be empty";
  // Without a range-type reader the type stays Both, as set above.
  return rangeTypeReader ? rangeTypeReader->readRangeType(out.rangeType) : nullptr;
}

FixedCadFieldReader::FixedCadFieldReader(FieldPtr field, std::shared_ptr<FixedCadLineReader> lineReader,
                                         std::uint32_t beginCol, std::uint32_t endCol)
    : CadFieldReader(std::move(field)), lineReader_(std::move(lineReader)), beginCol_(beginCol), endCol_(endCol) {
  if (beginCol == 0 || endCol == 0) throw std::out_of_range("Column number cannot be 0");
  if (endCol < beginCol)
    throw std::invalid_argument("Beginning column number cannot be greater than ending column number");
}

const char* FixedCadFieldReader::readValue(std::u16string& out) const {
  std::u16string_view text;
  // columnsText refuses columns beyond a line that is too short. cleanValue then trims, collapses
  // unless output-only, and folds unless case-sensitive.
  if (const char* reason = lineReader_->columnsText(beginCol_, endCol_, text)) return reason;
  cleanValue(text, collapse(), fold(), out);
  return nullptr;
}

DelimitedCadFieldReader::DelimitedCadFieldReader(FieldPtr field, std::shared_ptr<DelimitedCadLineReader> lineReader,
                                                 std::uint32_t position)
    : CadFieldReader(std::move(field)), lineReader_(std::move(lineReader)), position_(position) {
  if (position == 0) throw std::out_of_range("Position cannot be 0");
}

const char* DelimitedCadFieldReader::readValue(std::u16string& out) const {
  std::u16string_view text;
  if (const char* reason = lineReader_->columnText(position_, text)) return reason;
  cleanValue(text, collapse(), fold(), out);
  return nullptr;
}

RangedNoDelimiterCadFieldReader::RangedNoDelimiterCadFieldReader(FieldPtr field,
                                                                 std::shared_ptr<CadFieldReader> lowerReader,
                                                                 std::shared_ptr<CadFieldReader> upperReader)
    : CadFieldReader(std::move(field)), lowerReader_(std::move(lowerReader)), upperReader_(std::move(upperReader)) {}

const char* RangedNoDelimiterCadFieldReader::readValue(std::u16string&) const {
  return "Cannot get non-ranged value from ranged field reader";
}

const char* RangedNoDelimiterCadFieldReader::readRangedValue(const RangeTypeReader* rangeTypeReader,
                                                             RangedValue& out) const {
  if (!field_->isRanged()) return "Field does not have ranged values";
  out.text.clear();
  out.rangeType = RangeType::Both;
  // Each bound is cleaned by its own reader's field rules. A failure on the lower bound returns
  // before the upper one is read.
  if (const char* reason = lowerReader_->readValue(out.lowerBound)) return reason;
  if (const char* reason = upperReader_->readValue(out.upperBound)) return reason;
  // Only emptiness is compared: lower "100" with a blank upper is refused, while both blank
  // passes.
  if (out.lowerBound.empty() != out.upperBound.empty())
    return "Upper and lower bounds of ranged value must both have values or must both be empty";
  return rangeTypeReader ? rangeTypeReader->readRangeType(out.rangeType) : nullptr;
}

}  // namespace Kavo
