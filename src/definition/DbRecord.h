// The values of one address record: one text per value field and one ranged value per ranged
// field, each at its field's slot. The address reader reuses one record for every line.
#pragma once

#include <string>
#include <vector>

#include "definition/Field.h"
#include "definition/RangeType.h"

namespace Kavo {

class DbRecord {
 public:
  // All texts empty, all range types Both.
  DbRecord(size_t valueSlots, size_t rangedSlots) : values(valueSlots), rangedValues(rangedSlots) {}

  // The value of field as text. A ranged value without its own text is shown as
  // lower + delimiter ("-" when none) + upper + " [" + type letter + "]", or empty when a bound is
  // empty. Throws std::logic_error for an output-only field, std::out_of_range for a slot
  // outside the record and std::invalid_argument for a range type outside the enumeration.
  std::u16string getValueText(const Field& field) const;

  std::vector<std::u16string> values;
  std::vector<RangedValue> rangedValues;
};

}  // namespace Kavo
