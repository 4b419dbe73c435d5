#include "definition/Field.h"

#include <algorithm>
#include <stdexcept>

#include "platform/Text.h"

namespace Kavo {

Field::Field(const std::string& name, bool isRanged, char rangeDelimiter, bool isQueryField, bool isNormalizeField,
             bool isOutputOnlyField, bool isWordListField, bool isCaseSensitive, const AllowFlags& allowFlags)
    : name_(name),
      wideName_(toWide(name)),
      isRanged_(isRanged),
      rangeDelimiter_(rangeDelimiter),
      isQueryField_(isQueryField),
      isNormalizeField_(isNormalizeField),
      isOutputOnlyField_(isOutputOnlyField),
      isWordListField_(isWordListField),
      isCaseSensitive_(isCaseSensitive),
      allow_(allowFlags) {
  if (isRanged && (isQueryField || isNormalizeField || isOutputOnlyField || isWordListField))
    throw std::logic_error("Ranged field " + name +
                           " cannot also be a query field, normalize field, output only field, or word list field");
  if (isRanged && isCaseSensitive) throw std::logic_error("Ranged field " + name + " cannot be case-sensitive");
  if (!isRanged && isOutputOnlyField && (isQueryField || isNormalizeField || isWordListField))
    throw std::logic_error("Output only field " + name +
                           " cannot also be a query field, normalize field, or word list field");
}

void Field::updateStatistics(const ValueMeasure& measure) {
  if (measure.length == 0) return;
  minLength_ = std::min(minLength_, measure.length);
  maxLength_ = std::max(maxLength_, measure.length);
  minWords_ = std::min(minWords_, measure.words);
  maxWords_ = std::max(maxWords_, measure.words);
  if (measure.anyFlags & CharTables::kDigit) hasDigit_ = true;
  if (measure.anyFlags & CharTables::kUpper) hasUpper_ = true;
  if (measure.anyFlags & CharTables::kLower) hasLower_ = true;
  if (measure.anyFlags & CharTables::kPunct) hasPunct_ = true;
}

}  // namespace Kavo
