// Field readers: cut one field's value out of the current address line and bring it into its
// stored form: trimmed, inner whitespace collapsed (not for output-only fields), and folded to
// uppercase unless the field is case-sensitive. For a ranged field they deliver the lower and
// upper bound, split at the field's range delimiter or read from two columns, and the range type.
// Readers keep no state between lines; their buffers are reused so a line allocates nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "definition/Field.h"
#include "definition/RangeType.h"
#include "input/CadLineReader.h"
#include "input/RangeTypeReader.h"

namespace Kavo {

class CadFieldReader {
 public:
  explicit CadFieldReader(FieldPtr field) : field_(std::move(field)) {}
  virtual ~CadFieldReader() = default;

  // The stored form of the value on the current line, into out (its capacity is reused).
  virtual void readValue(std::u16string& out) const = 0;
  std::u16string readValue() const;

  // Bounds and range type of a ranged field into out (text cleared). This version splits the
  // value at the field's range delimiter; an empty value gives empty bounds and Both without
  // looking at the range-type column. Throws std::logic_error "Field does not have ranged values",
  // "Ranged value has more than one delimiter", "Lower bound of ranged value cannot be empty",
  // "Upper bound of ranged value cannot be empty".
  virtual void readRangedValue(const RangeTypeReader* rangeTypeReader, RangedValue& out) const;
  RangedValue readRangedValue(const RangeTypeReader* rangeTypeReader = nullptr) const;

  const FieldPtr& field() const { return field_; }

 protected:
  // Fold the value unless the field is case-sensitive.
  bool fold() const { return !field_->isCaseSensitive(); }
  // Collapse inner whitespace unless the field is output-only.
  bool collapse() const { return !field_->isOutputOnlyField(); }

  FieldPtr field_;

 private:
  mutable std::u16string value_;  // the whole ranged value, reused for every line
};

class FixedCadFieldReader : public CadFieldReader {
 public:
  // Columns are 1-based and inclusive. Throws std::out_of_range "Column number cannot be 0" and
  // std::invalid_argument "Beginning column number cannot be greater than ending column number".
  FixedCadFieldReader(FieldPtr field, std::shared_ptr<FixedCadLineReader> lineReader, std::uint32_t beginCol,
                      std::uint32_t endCol);
  void readValue(std::u16string& out) const override;
  using CadFieldReader::readValue;

 private:
  std::shared_ptr<FixedCadLineReader> lineReader_;
  std::uint32_t beginCol_, endCol_;
};

class DelimitedCadFieldReader : public CadFieldReader {
 public:
  // Throws std::out_of_range "Position cannot be 0".
  DelimitedCadFieldReader(FieldPtr field, std::shared_ptr<DelimitedCadLineReader> lineReader, std::uint32_t position);
  void readValue(std::u16string& out) const override;
  using CadFieldReader::readValue;

 private:
  std::shared_ptr<DelimitedCadLineReader> lineReader_;
  std::uint32_t position_;
};

// A ranged field without range delimiter: its bounds come from two readers of the same field.
class RangedNoDelimiterCadFieldReader : public CadFieldReader {
 public:
  RangedNoDelimiterCadFieldReader(FieldPtr field, std::shared_ptr<CadFieldReader> lowerReader,
                                  std::shared_ptr<CadFieldReader> upperReader);
  // Always throws std::logic_error "Cannot get non-ranged value from ranged field reader".
  void readValue(std::u16string& out) const override;
  using CadFieldReader::readValue;
  // Both bounds empty is an empty value (the range-type column is still read); only one of them
  // empty throws std::logic_error "Upper and lower bounds of ranged value must both have values
  // or must both be empty".
  void readRangedValue(const RangeTypeReader* rangeTypeReader, RangedValue& out) const override;
  using CadFieldReader::readRangedValue;

 private:
  std::shared_ptr<CadFieldReader> lowerReader_, upperReader_;
};

using CadFieldReaderPtr = std::shared_ptr<CadFieldReader>;

}  // namespace Kavo
