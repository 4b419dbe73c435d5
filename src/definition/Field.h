// A named field of the directory data: its fixed properties, its slot in a record and the
// statistics gathered from its values. Created only through the field registry.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/CharClassesTables.h"

namespace Kavo {

// Noise tolerances of a ranged field's values, in their fixed order.
struct AllowFlags {
  bool allowLeadingAlphaNoise = false;
  bool allowMissingTrailingAlpha = false;
  bool allowTrailingAlphaNoise = false;
  bool allowTrailingDashNoise = false;
  bool allowTrailingSlashNoise = false;
  bool allowTransposedAlpha = false;

  bool operator==(const AllowFlags&) const = default;
};

// The fixed properties of a field; all off by default, so that a declaration names only what it
// sets: {.isQueryField = true}, {.isRanged = true, .rangeDelimiter = u'-'}.
struct FieldProperties {
  bool isRanged = false;
  char16_t rangeDelimiter = 0;  // any one code unit, compared with the decoded data text; 0: none
  bool isQueryField = false;
  bool isNormalizeField = false;
  bool isOutputOnlyField = false;
  bool isWordListField = false;
  bool isCaseSensitive = false;
  AllowFlags allowFlags = {};

  bool operator==(const FieldProperties&) const = default;
};

// What one value adds to its field's statistics, taken in a single pass by Field::measureValue.
// allFlags (the flags every character has) lets a reader skip its own character checks when every
// character passes them. Lengths count UTF-16 code units (a character above U+FFFF counts two);
// the flags are those of the characters, a surrogate pair classified by its code point.
struct ValueMeasure {
  std::uint32_t length = 0;  // 0 for an empty value
  std::uint32_t words = 0;
  std::uint8_t anyFlags = 0;     // union of the units' CharTables flags
  std::uint8_t allFlags = 0xFF;  // intersection of them
};

class Field {
 public:
  // Applies the property rules; throws std::logic_error naming the broken rule.
  Field(const std::string& name, const FieldProperties& properties);

  // Folds one value into the statistics: length (characters other than spaces after the first),
  // word count, and the digit/upper/lower/punctuation flags. An empty value changes nothing.
  void updateStatistics(std::u16string_view value) { updateStatistics(measureValue(value)); }
  void updateStatistics(const ValueMeasure& measure);
  static ValueMeasure measureValue(std::u16string_view value);
  // Raises maxLength to the length of value counted as updateStatistics counts it (0 when empty),
  // or to the length of a measured value.
  void updateMaxLength(std::u16string_view value) { updateMaxLength(measureValue(value)); }
  void updateMaxLength(const ValueMeasure& measure) {
    if (measure.length > maxLength_) maxLength_ = measure.length;
  }

  const std::string& name() const { return name_; }
  const std::u16string& wideName() const { return wideName_; }
  const FieldProperties& properties() const { return properties_; }
  bool isRanged() const { return properties_.isRanged; }
  char16_t rangeDelimiter() const { return properties_.rangeDelimiter; }
  bool isQueryField() const { return properties_.isQueryField; }
  bool isNormalizeField() const { return properties_.isNormalizeField; }
  bool isOutputOnlyField() const { return properties_.isOutputOnlyField; }
  bool isWordListField() const { return properties_.isWordListField; }
  bool isCaseSensitive() const { return properties_.isCaseSensitive; }
  const AllowFlags& allowFlags() const { return properties_.allowFlags; }
  bool allowLeadingAlphaNoise() const { return properties_.allowFlags.allowLeadingAlphaNoise; }
  bool allowMissingTrailingAlpha() const { return properties_.allowFlags.allowMissingTrailingAlpha; }
  bool allowTrailingAlphaNoise() const { return properties_.allowFlags.allowTrailingAlphaNoise; }
  bool allowTrailingDashNoise() const { return properties_.allowFlags.allowTrailingDashNoise; }
  bool allowTrailingSlashNoise() const { return properties_.allowFlags.allowTrailingSlashNoise; }
  bool allowTransposedAlpha() const { return properties_.allowFlags.allowTransposedAlpha; }

  std::uint32_t minLength() const { return minLength_; }
  std::uint32_t maxLength() const { return maxLength_; }
  std::uint32_t minWords() const { return minWords_; }
  std::uint32_t maxWords() const { return maxWords_; }
  bool hasDigit() const { return hasDigit_; }
  bool hasUpper() const { return hasUpper_; }
  bool hasLower() const { return hasLower_; }
  bool hasPunct() const { return hasPunct_; }

  // Slot in the record: index into values (value field) or rangedValues (ranged field);
  // -1 for output-only and word-list fields.
  std::int32_t id() const { return id_; }
  void setId(std::int32_t id) { id_ = id; }

 private:
  // The union and intersection of the flags of value's characters, a surrogate pair taken as one.
  static void flagsByCharacter(std::u16string_view value, std::uint8_t& any, std::uint8_t& all);

  std::string name_;
  std::u16string wideName_;
  FieldProperties properties_;
  std::uint32_t minLength_ = 4294967295u;
  std::uint32_t maxLength_ = 0;
  std::uint32_t minWords_ = 4294967295u;
  std::uint32_t maxWords_ = 0;
  bool hasDigit_ = false;
  bool hasUpper_ = false;
  bool hasLower_ = false;
  bool hasPunct_ = false;
  std::int32_t id_ = -1;
};

using FieldPtr = std::shared_ptr<Field>;

inline ValueMeasure Field::measureValue(std::u16string_view value) {
  ValueMeasure m;
  if (value.empty()) return m;
  // Inline, as it runs for every value read. One pass without branches: length (the first unit
  // and every later non-space), words (a space after a non-space starts one) and the union and
  // intersection of the character classes.
  const char16_t* const data = value.data();
  const std::size_t size = value.size();
  std::uint32_t length = 1, words = 1;
  std::uint8_t any = CharTables::flagsOf(data[0]), all = any;
  for (std::size_t i = 1; i < size; ++i) {
    const char16_t c = data[i];
    const std::uint8_t flags = CharTables::flagsOf(c);
    any |= flags;
    all &= flags;
    const bool space = c == u' ';
    length += !space;
    words += space && data[i - 1] != u' ';
  }
  // A unit that is not printable may be half of a surrogate pair: the classes are then those of
  // the characters (a pair is one character of its code point's classes).
  if (!(all & CharTables::kPrint)) [[unlikely]]
    flagsByCharacter(value, any, all);
  m.length = length;
  m.words = words;
  m.anyFlags = any;
  m.allFlags = all;
  return m;
}

}  // namespace Kavo
