// The generated character tables behind platform/CharClasses.h (CharClassesTables.cpp is written by
// tools/gen_unicode_tables.py). The code units U+0000-FFFF have two-level tables: the high byte of a
// code unit picks a block, the low byte the entry in it. The code points U+10000-10FFFF, which a
// surrogate pair encodes, have sorted range lists.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Kavo::CharTables {

// Flag bits of kFlagBlocks; the generator uses the same order.
enum : std::uint8_t {
  kSpace = 1 << 0,
  kDigit = 1 << 1,
  kUpper = 1 << 2,
  kLower = 1 << 3,
  kPunct = 1 << 4,
  kLetter = 1 << 5,
  kPrint = 1 << 6,
  kOcr = 1 << 7,
};

extern const std::uint8_t kFlagIndex[256];
extern const std::uint8_t kFlagBlocks[][256];

// Uppercase mapping as a difference: upper(c) = c + delta (modulo 2^16).
extern const std::uint8_t kUpperIndex[256];
extern const std::uint16_t kUpperDeltaBlocks[][256];

inline std::uint8_t flagsOf(char16_t c) { return kFlagBlocks[kFlagIndex[c >> 8]][c & 0xFF]; }

// Code points first..last (inclusive) have the flags; a code point in no range has none.
struct SupplementaryFlags {
  char32_t first;
  char32_t last;
  std::uint8_t flags;
};
extern const SupplementaryFlags kSupplementaryFlags[];
extern const std::size_t kSupplementaryFlagCount;

// Code points first..last (inclusive) map to themselves plus delta; any other maps to itself.
struct SupplementaryUpper {
  char32_t first;
  char32_t last;
  std::int32_t delta;
};
extern const SupplementaryUpper kSupplementaryUpper[];
extern const std::size_t kSupplementaryUpperCount;

}  // namespace Kavo::CharTables
