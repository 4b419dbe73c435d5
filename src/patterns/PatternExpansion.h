// Expansion of optional components: a pattern with n optional components becomes the complete
// pattern plus one variant for every non-empty set of them left out (2^n patterns in all). The
// noise that surrounded a left-out component passes to its neighbours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "patterns/AddressPattern.h"

namespace Kavo {

// At most this many optional components per pattern (2^12 = 4096 patterns from one element).
constexpr std::size_t kMaxOptionalComponents = 12;
// At most this many components in all the patterns of one expanded document.
constexpr std::uint64_t kMaxExpandedComponents = 262144;

// Appends pattern (when it has no optional component) or the complete pattern followed by its
// variants, numbered 1, 2, 3, ... in order of the left-out sets: by size, then lexicographically
// by index into the list of collectOptionalComponents. Clears the optional flags of the
// pattern's components. componentLimit is the number of components that may still be appended.
// Throws std::logic_error for a pattern with more than kMaxOptionalComponents optional
// components, std::length_error when the patterns to append hold more than componentLimit
// components (nothing is appended then), and the errors of collectOptionalComponents and
// removeComponent.
void expandPattern(const AddressPattern& pattern, std::vector<AddressPattern>& result,
                   std::uint64_t componentLimit = kMaxExpandedComponents);

// Clears every optional flag and returns the field names of the optional components, highest
// search order first. Throws std::logic_error "May not have line with all components optional
// and a named NoiseChars elements".
std::vector<std::string> collectOptionalComponents(AddressPattern& pattern);

// Takes the component of the named field out of pattern: later search orders close the gap, its
// noise characters pass to its neighbours on the line and, when its line becomes empty, its noise
// lines pass to the components of the lines before and after, and the line goes. Throws
// std::logic_error "Cannot have optional element between named NoiseChars element and other
// NoiseChars element" or "Cannot have optional line between named NoiseChars elements", and
// std::invalid_argument when the pattern has no such component.
void removeComponent(const std::string& name, AddressPattern& pattern);

// The number of components in all 2^n patterns made from a pattern with `components` components
// of which `optional` are optional.
std::uint64_t expandedComponentCount(std::uint64_t components, std::uint64_t optional);

}  // namespace Kavo
