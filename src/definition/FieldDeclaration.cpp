/*
 * Turns a Field or RangedField element into the properties its field must have, then either
 * creates that field in the registry or checks it against the field of the same name that the
 * first address file created. fieldProperties reads only the attributes of the element's kind: a
 * ranged element gives its delimiter and allow flags, a plain one its four flags, and every other
 * member keeps its FieldProperties default. loadFieldElement always computes the properties first,
 * so a malformed element fails the same way in any file, before the registry is consulted.
 */
#include "definition/FieldDeclaration.h"

#include <stdexcept>

#include "definition/FieldRegistry.h"
#include "platform/Text.h"

namespace Kavo {

FieldProperties fieldProperties(const FieldElement& e) {
  const bool isRanged = e.isRangedElement();
  // An element is accepted when isRangedElement() holds, whatever its tag, or when its tag is
  // exactly Field.
  if (!isRanged && e.tag != u"Field")
    throw std::invalid_argument("Invalid element \"" + toNarrow(e.tag) + "\", expecting Field or RangedField");

  FieldProperties p;
  p.isRanged = isRanged;
  // These errors reach the user through the file's "Error loading" line, which names the file
  // but not the element.
  const std::string where = e.description();
  if (isRanged) {
    // Without the attribute the delimiter keeps its default. A zero delimiter makes the loader
    // read the two bounds from separate columns or positions.
    if (e.rangeDelimiter) p.rangeDelimiter = charAttribute(e.rangeDelimiter, "rangeDelimiter", where);
    AllowFlags& allow = p.allowFlags;
    allow.allowLeadingAlphaNoise = requireBool(e.allowLeadingAlphaNoise, "allowLeadingAlphaNoise", where);
    allow.allowMissingTrailingAlpha = requireBool(e.allowMissingTrailingAlpha, "allowMissingTrailingAlpha", where);
    allow.allowTrailingAlphaNoise = requireBool(e.allowTrailingAlphaNoise, "allowTrailingAlphaNoise", where);
    allow.allowTrailingDashNoise = requireBool(e.allowTrailingDashNoise, "allowTrailingDashNoise", where);
    allow.allowTrailingSlashNoise = requireBool(e.allowTrailingSlashNoise, "allowTrailingSlashNoise", where);
    allow.allowTransposedAlpha = requireBool(e.allowTransposedAlpha, "allowTransposedAlpha", where);
  } else {
    p.isQueryField = requireBool(e.isQueryField, "isQueryField", where);
    p.isNormalizeField = requireBool(e.isNormalizeField, "isNormalizeField", where);
    p.isOutputOnlyField = requireBool(e.isOutputOnlyField, "isOutputOnlyField", where);
    p.isCaseSensitive = requireBool(e.isCaseSensitive, "isCaseSensitive", where);
  }
  return p;
}

FieldPtr loadFieldElement(const FieldElement& element, FieldRegistry& registry, bool isFirstAddressFile) {
  const FieldProperties properties = fieldProperties(element);
  const std::string& name = element.name;
  // In the first file the registry's own checks decide, so no comparison is made.
  if (isFirstAddressFile) return registry.createField(name, properties);

  FieldPtr field;
  try {
    // getField's message is replaced by one that points at the previous address file
    // specification.
    field = registry.getField(name);
  } catch (const std::logic_error&) {
    throw std::logic_error("Cannot load data for field " + name +
                           " because field does not exist in previous address file specification");
  }
  // An element never declares a word-list field, so a word-list field never matches.
  if (!(field->properties() == properties))
    throw std::logic_error("Cannot load data for field " + name +
                           " because properties are different in previous address file specification");
  return field;
}

}  // namespace Kavo
