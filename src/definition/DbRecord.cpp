/*
 * Formats one field's value, taking it from values or rangedValues by whether the field is ranged.
 */
#include "definition/DbRecord.h"

#include <stdexcept>

namespace Kavo {

std::u16string DbRecord::getValueText(const Field& field) const {
  if (field.isOutputOnlyField()) throw std::logic_error("Cannot get value text for output only field");
  // A field with id -1 fails here; at() then rejects slots past the end of either vector.
  if (field.id() < 0) throw std::out_of_range("Field slot out of range");
  size_t slot = static_cast<size_t>(field.id());
  if (!field.isRanged()) return values.at(slot);
  const RangedValue& v = rangedValues.at(slot);
  if (!v.text.empty()) return v.text;
  // Example: bounds "100" and "198" with delimiter 0 give "100-198 [" + the range type's letter +
  // "]".
  if (v.lowerBound.empty() || v.upperBound.empty()) return {};
  std::u16string text = v.lowerBound;
  text += field.rangeDelimiter() ? field.rangeDelimiter() : u'-';
  text += v.upperBound;
  text += u" [";
  text += rangeTypeLetter(v.rangeType);
  text += u']';
  return text;
}

}  // namespace Kavo
