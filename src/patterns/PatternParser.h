// Reading one "Pattern" element of an address patterns document into an AddressPattern, with
// every rule that is tested while an element is read. Fields are looked up in the registry of
// the loaded directory data.
#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "definition/Field.h"
#include "definition/FieldRegistry.h"
#include "patterns/AddressPattern.h"
#include "patterns/Component.h"

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace Kavo {

// Noise characters seen on a line since its last component, waiting for the next one.
struct PendingNoise {
  std::uint8_t min = 0;
  std::uint8_t max = 0;
  std::string name;
};

// Reads a "Pattern" element: its attributes, then its address block, filter and output. Errors
// of the block, filter and output are std::runtime_error "Invalid address block specification
// for pattern <name> - ", "Invalid filter specification for address pattern <name> - " or
// "Invalid output specification for address pattern <name> - " followed by the rule's message;
// errors of the pattern's own attributes pass unchanged.
AddressPattern parsePattern(const xercesc::DOMElement* element, const FieldRegistry& registry);

// Reads a "Component" element. Its field name joins names (the pattern's component and noise
// names, each allowed once); the pending noise characters become its noise before and are
// cleared. Throws std::logic_error or std::invalid_argument with the broken rule's message and
// the XML layer's attribute errors.
ComponentPtr parseComponent(const xercesc::DOMElement* element, std::set<std::string>& names,
                            const FieldRegistry& registry, PendingNoise& pending);

// The registered field of that exact name; otherwise std::invalid_argument "Unknown field name
// \"<name>\" (known fields: A, B, C)", the registry's names in its order (the first 20, then
// "..."; no list when the registry is empty).
FieldPtr findField(const FieldRegistry& registry, const std::string& name);

// "VeryLow" 160, "Low" 170, "Default" 180, "High" 200, "VeryHigh" 220 (exact case); anything else
// is std::invalid_argument "Invalid fuzzyMatchLevel value \"<text>\"".
std::int32_t parseFuzzyMatchLevel(const std::string& text);

}  // namespace Kavo
