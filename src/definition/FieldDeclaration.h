// The field that a Field or RangedField element of an address file declares. The first address
// file creates its fields in the registry; every later one may only name fields of the first,
// with the same properties.
#pragma once

#include "definition/DefinitionModel.h"
#include "definition/Field.h"

namespace Kavo {

class FieldRegistry;

// The properties the element declares: a Field element its four flags (no range delimiter, no
// allow flags), a RangedField element its range delimiter and its six allow flags. Throws
// std::invalid_argument "Invalid element \"<tag>\", expecting Field or RangedField", the errors of
// charAttribute for rangeDelimiter and those of requireBool, in the order of the attributes
// above; the attribute errors name the element ("in RangedField HOUSE").
FieldProperties fieldProperties(const FieldElement& element);

// Creates the element's field in the registry (isFirstAddressFile; the registry's checks apply),
// or returns the registered field of that name after comparing its properties. Throws
// std::logic_error "Cannot load data for field <name> because ..." when the first address file
// has no field of that name, or when its properties differ (the texts are in the .cpp).
FieldPtr loadFieldElement(const FieldElement& element, FieldRegistry& registry, bool isFirstAddressFile);

}  // namespace Kavo
