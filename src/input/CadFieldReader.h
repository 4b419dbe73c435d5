// Field readers: cut one field's value out of the current address line and bring it into its
// stored form: trimmed, inner whitespace collapsed (not for output-only fields), and folded to
// uppercase unless the field is case-sensitive. For a ranged field they deliver the lower and
// upper bound, split at the field's range delimiter or read from two columns, and the range type.
// Readers keep no state between lines; their buffers are reused so a line allocates nothing. A
// value that cannot be read is a returned reason (see ReasonText.h), never an exception; only
// building a reader with a bad placement throws.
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
  explicit CadFieldReader(FieldPtr field);
  virtual ~CadFieldReader() = default;

  // The stored form of the value on the current line, into out (its capacity is reused). Null,
  // or the reason (the line reader's).
  [[nodiscard]] virtual const char* readValue(std::u16string& out) const = 0;

  // Bounds and range type of a ranged field into out (text cleared). This version splits the
  // value at the field's range delimiter (folded like the value, so that "é" splits "100É198");
  // an empty value gives empty bounds and Both without
  // looking at the range-type column. Null, or the reason: the line reader's, the range-type
  // reader's, "Field does not have ranged values", "Ranged value has more than one delimiter",
  // "Lower bound of ranged value cannot be empty", "Upper bound of ranged value cannot be empty".
  [[nodiscard]] virtual const char* readRangedValue(const RangeTypeReader* rangeTypeReader, RangedValue& out) const;

  const FieldPtr& field() const { return field_; }

 protected:
  // Fold the value unless the field is case-sensitive.
  bool fold() const { return !field_->isCaseSensitive(); }
  // Collapse inner whitespace unless the field is output-only.
  bool collapse() const { return !field_->isOutputOnlyField(); }

  FieldPtr field_;

 private:
  // The range delimiter as it stands in the stored value: folded like the value, so that a letter
  // such as "é" still meets itself in the folded text ("É"). 0: none.
  char16_t storedDelimiter_;
  mutable std::u16string value_;  // the whole ranged value, reused for every line
};

class FixedCadFieldReader : public CadFieldReader {
 public:
  // Columns are 1-based and inclusive. Throws std::out_of_range "Column number cannot be 0" and
  // std::invalid_argument "Beginning column number cannot be greater than ending column number".
  FixedCadFieldReader(FieldPtr field, std::shared_ptr<FixedCadLineReader> lineReader, std::uint32_t beginCol,
                      std::uint32_t endCol);
  [[nodiscard]] const char* readValue(std::u16string& out) const override;

 private:
  std::shared_ptr<FixedCadLineReader> lineReader_;
  std::uint32_t beginCol_, endCol_;
};

class DelimitedCadFieldReader : public CadFieldReader {
 public:
  // Throws std::out_of_range "Position cannot be 0".
  DelimitedCadFieldReader(FieldPtr field, std::shared_ptr<DelimitedCadLineReader> lineReader, std::uint32_t position);
  [[nodiscard]] const char* readValue(std::u16string& out) const override;

 private:
  std::shared_ptr<DelimitedCadLineReader> lineReader_;
  std::uint32_t position_;
};

// A ranged field without range delimiter: its bounds come from two readers of the same field.
class RangedNoDelimiterCadFieldReader : public CadFieldReader {
 public:
  RangedNoDelimiterCadFieldReader(FieldPtr field, std::shared_ptr<CadFieldReader> lowerReader,
                                  std::shared_ptr<CadFieldReader> upperReader);
  // Always the reason "Cannot get non-ranged value from ranged field reader".
  [[nodiscard]] const char* readValue(std::u16string& out) const override;
  // Both bounds empty is an empty value (the range-type column is still read); only one of them
  // empty is refused with "Upper and lower bounds of ranged value must both have values or must
  // both be empty".
  [[nodiscard]] const char* readRangedValue(const RangeTypeReader* rangeTypeReader,
                                            RangedValue& out) const override;

 private:
  std::shared_ptr<CadFieldReader> lowerReader_, upperReader_;
};

using CadFieldReaderPtr = std::shared_ptr<CadFieldReader>;

}  // namespace Kavo
