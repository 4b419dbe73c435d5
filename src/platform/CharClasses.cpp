/*
 * Looks up properties of code points beyond the Basic Multilingual Plane in range tables sorted by
 * start. When no range holds the character, it returns flags of 0 or the unchanged code point.
 */
#include "platform/CharClasses.h"

#include <algorithm>

namespace Kavo {

namespace {

// The range of list[0..count) that holds c, or null.
template <class Range>
const Range* findRange(const Range* list, std::size_t count, char32_t c) {
  const Range* end = list + count;
  // upper_bound finds the first range starting after c, so only the range before it can hold c;
  // this relies on the list being sorted by first.
  const Range* it = std::upper_bound(list, end, c, [](char32_t v, const Range& r) { return v < r.first; });
  if (it == list) return nullptr;
  --it;
  return c <= it->last ? it : nullptr;
}

}  // namespace

std::uint8_t supplementaryFlags(char32_t c) {
  const auto* range = findRange(CharTables::kSupplementaryFlags, CharTables::kSupplementaryFlagCount, c);
  return range ? range->flags : 0;
}

char32_t toUpperCodePoint(char32_t c) {
  // Code points below U+10000 use the 16-bit mapping.
  if (c < 0x10000) return toUpperChar(static_cast<char16_t>(c));
  const auto* range = findRange(CharTables::kSupplementaryUpper, CharTables::kSupplementaryUpperCount, c);
  // delta is added as a signed value, so a mapping may lower the code point.
  return range ? static_cast<char32_t>(static_cast<std::int32_t>(c) + range->delta) : c;
}

}  // namespace Kavo
