/*
 * Checks a field's property combinations when it is built and folds measured values into its
 * length, word and character-class statistics; flagsByCharacter is the slower per-character path
 * measureValue takes when some unit is not printable.
 */
#include "definition/Field.h"

#include <algorithm>
#include <stdexcept>

#include "platform/CharClasses.h"
#include "platform/Text.h"

namespace Kavo {

Field::Field(const std::string& name, const FieldProperties& properties)
    : name_(name), wideName_(toWide(name)), properties_(properties) {
  const FieldProperties& p = properties;
  // A ranged field has no other role: {.isRanged = true, .isQueryField = true} throws here.
  if (p.isRanged && (p.isQueryField || p.isNormalizeField || p.isOutputOnlyField || p.isWordListField))
    throw std::logic_error("Ranged field " + name +
                           " cannot also be a query field, normalize field, output only field, or word list field");
  if (p.isRanged && p.isCaseSensitive) throw std::logic_error("Ranged field " + name + " cannot be case-sensitive");
  if (!p.isRanged && p.isOutputOnlyField && (p.isQueryField || p.isNormalizeField || p.isWordListField))
    throw std::logic_error("Output only field " + name +
                           " cannot also be a query field, normalize field, or word list field");
}

void Field::updateStatistics(const ValueMeasure& measure) {
  // Skipping empty values keeps minLength above 0; the minimums start at 4294967295, so the first
  // value sets them.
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

void Field::flagsByCharacter(std::u16string_view value, std::uint8_t& any, std::uint8_t& all) {
  any = 0;
  all = 0xFF;
  // The loop has no step of its own: charFlagsAt moves i past the character it reads. An empty
  // value leaves any 0 and all 0xFF.
  for (std::size_t i = 0; i < value.size();) {
    const std::uint8_t flags = charFlagsAt(value, i);
    any |= flags;
    all &= flags;
  }
}

}  // namespace Kavo
