// One field on one line of an address pattern: its search order, how it may be matched, and the
// noise (characters and lines, each a minimum and maximum, optionally named) allowed around it.
// Held by shared pointer; neighbours on the same line are linked through weak references.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "definition/Field.h"

namespace Kavo {

// Adds a noise count to an 8-bit count; the sum stops at 255.
inline std::uint8_t addNoiseCount(std::uint8_t count, std::uint32_t amount) {
  std::uint32_t sum = static_cast<std::uint32_t>(count) + (amount > 255u ? 255u : amount);
  return static_cast<std::uint8_t>(sum > 255u ? 255u : sum);
}

// Brings a quantity read from a document into the 8-bit range (larger values count as 255).
inline std::uint8_t noiseCount(std::uint32_t quantity) {
  return static_cast<std::uint8_t>(quantity > 255u ? 255u : quantity);
}

// The 23 match options of a component, in their fixed order.
struct MatchOptions {
  bool allowGermanStyleStreetTypeMatch = false;
  bool allowSwedishStyleStreetTypeMatch = false;
  bool allowCroatianStreetMatch = false;
  bool allowContractionMatch = false;
  bool allowTransposedWordMatch = false;
  bool allowAbbreviationMatch = false;
  bool allowLeadingAttachedNoiseMatch = false;
  bool allowTrailingAttachedNoiseMatch = false;
  bool allowMissingNumericOrdinal = false;
  bool allowTruncation = false;
  bool allowMissingFirstWord = false;
  bool allowMissingMiddleWord = false;
  bool allowMissingNonNumericLastWord = false;
  bool allowMissingNumericLastWord = false;
  bool allowRomanNumberMatch = false;
  bool allowMatchLastWordFirst = false;
  bool allowMatchFirstWordLast = false;
  bool allowAcronymMatch = false;
  bool allowMissingLeadingZero = false;
  bool allowSubStringWordMatch = false;
  bool allowAustraliaHouseNumUnitMatch = false;
  bool allowBelgianStreetMatch = false;
  bool allowCountryPostcodePrefixMatch = false;

  bool operator==(const MatchOptions&) const = default;
};

// How a component is searched, as its element says: {.searchOrder = 2, .isOptional = true}.
struct ComponentSettings {
  std::uint32_t searchOrder = 0;
  std::int32_t minFuzzyMatchLevel = 0;
  bool isOptional = false;
  bool readRightToLeft = false;
  bool requireExactMatch = false;
};

class Component {
 public:
  Component(FieldPtr field, const ComponentSettings& settings)
      : field(std::move(field)),
        searchOrder(settings.searchOrder),
        isOptional(settings.isOptional),
        readRightToLeft(settings.readRightToLeft),
        requireExactMatch(settings.requireExactMatch),
        minFuzzyMatchLevel(settings.minFuzzyMatchLevel) {}

  FieldPtr field;
  std::uint32_t searchOrder;
  bool isOptional;
  bool readRightToLeft;
  std::uint8_t noiseLinesBeforeMin = 0, noiseLinesBeforeMax = 0;
  std::uint8_t noiseCharsBeforeMin = 0, noiseCharsBeforeMax = 0;
  std::uint8_t noiseCharsAfterMin = 0, noiseCharsAfterMax = 0;
  std::uint8_t noiseLinesAfterMin = 0, noiseLinesAfterMax = 0;
  std::string noiseCharsBeforeName, noiseCharsAfterName, noiseLinesBeforeName, noiseLinesAfterName;
  std::weak_ptr<Component> previous, next;
  bool requireExactMatch;
  std::int32_t minFuzzyMatchLevel;
  MatchOptions matchOptions;

  // The narrow name of the component's field.
  const std::string& name() const { return field->name(); }
  bool hasNoiseCharsBefore() const {
    return !noiseCharsBeforeName.empty() || noiseCharsBeforeMin != 0 || noiseCharsBeforeMax != 0;
  }
  bool hasNoiseCharsAfter() const {
    return !noiseCharsAfterName.empty() || noiseCharsAfterMin != 0 || noiseCharsAfterMax != 0;
  }
};

using ComponentPtr = std::shared_ptr<Component>;
// The components of one line, in document order.
using ComponentLine = std::vector<ComponentPtr>;

}  // namespace Kavo
