// Checking a loaded patterns document against the fields of the loaded directory data: every
// "Pattern" element is parsed, names must be unique, and optional components are expanded. The
// result is the list that index creation receives.
#pragma once

#include <vector>

#include "definition/FieldRegistry.h"
#include "patterns/AddressPattern.h"
#include "patterns/AddressPatterns.h"

namespace Kavo {

// For each "Pattern" element in document order, the complete pattern and then its variants; no
// component of the result is optional. Each pattern takes allowMultipleResponse and
// removeWordsInParentheses from the root. Throws std::runtime_error "Null XML document" or "No
// address patterns defined", std::invalid_argument "Pattern name \"<name>\" was used more than
// once", and the errors of parsePattern and expandPattern (at most kMaxExpandedComponents
// components in all).
std::vector<AddressPattern> validatePatterns(const AddressPatterns& patterns, const FieldRegistry& registry);

}  // namespace Kavo
