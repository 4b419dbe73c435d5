#include "input/CharRules.h"

#include <stdexcept>
#include <string>

#include "platform/CharClasses.h"
#include "platform/Simd.h"
#include "platform/Text.h"

namespace Kavo {

namespace {

constexpr const char* kUnprintableValue = "Field contains unprintable character 0x";

// Flags of the units U+0000-00FF in one flat table, for the loops over mostly Latin text: the
// table's address is loaded once per loop rather than a block index per unit.
const std::uint8_t* const kLatinFlags = CharTables::kFlagBlocks[CharTables::kFlagIndex[0]];

inline std::uint8_t flagsOf(char16_t c) { return c < 0x100 ? kLatinFlags[c] : charFlags(c); }

// Uppercase of the units U+0000-00FF in one flat table (a few map above U+00FF: U+00FF, U+00B5).
struct LatinUpperTable {
  char16_t upper[0x100];
  LatinUpperTable() {
    for (char16_t c = 0; c < 0x100; ++c) upper[c] = toUpperChar(c);
  }
};
const LatinUpperTable kLatinUpper;

}  // namespace

std::u16string_view trimSpaces(std::u16string_view value) {
  std::size_t end = value.size();
  while (end > 0 && (flagsOf(value[end - 1]) & CharTables::kSpace)) --end;
  std::size_t begin = 0;
  while (begin < end && (flagsOf(value[begin]) & CharTables::kSpace)) ++begin;
  return value.substr(begin, end - begin);
}

void trimSpaces(std::u16string& value) {
  std::size_t end = value.size();
  while (end > 0 && isSpaceChar(value[end - 1])) --end;
  value.resize(end);
  std::size_t begin = 0;
  while (begin < end && isSpaceChar(value[begin])) ++begin;
  if (begin > 0) value.erase(0, begin);
}

void collapseSpaces(std::u16string& value) {
  if (value.size() < 2) return;
  char16_t* data = value.data();
  const std::size_t size = value.size();
  // Most values have nothing to collapse: only single U+0020 between other units.
  std::size_t k = 0;
  for (; k < size; ++k) {
    const char16_t c = data[k];
    if (c == u' ' ? k > 0 && data[k - 1] == u' ' : (flagsOf(c) & CharTables::kSpace) != 0) break;
  }
  if (k == size) return;
  std::size_t out = 0;
  bool inRun = false;
  for (std::size_t i = 0; i < size; ++i) {
    const char16_t c = data[i];
    if (isSpaceChar(c)) {
      if (!inRun) data[out++] = u' ';
      inRun = true;
    } else {
      data[out++] = c;
      inRun = false;
    }
  }
  value.resize(out);
}

namespace {

// Folds the surrogate pairs of a value by their code points (the Deseret letters are the only
// characters above U+FFFF with an uppercase mapping).
void foldPairs(std::u16string& value) {
  const std::u16string_view text(value);
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t at = i;
    const char32_t c = nextCodePoint(text, i);
    if (c < 0x10000) continue;
    const char32_t upper = toUpperCodePoint(c);
    if (upper == c) continue;
    value[at] = highSurrogateOf(upper);
    value[at + 1] = lowSurrogateOf(upper);
  }
}

}  // namespace

void foldValue(std::u16string& value) {
  char16_t* p = value.data();
  char16_t* const end = p + value.size();
  // Any surrogate unit seen: the table maps each to itself, pairs are folded afterwards.
  bool surrogates = false;
  // Eight ASCII units at a time: a-z minus 0x20; a block with any other unit goes through the table.
  for (; end - p >= Simd::kBlockUnits; p += Simd::kBlockUnits) {
    const Simd::Block block = Simd::Block::load(p);
    if (block.inRange(0, 0x7F) == Simd::kAllUnits) {
      block.asciiUpper().store(p);
    } else {
      surrogates |= block.inRange(0xD800, 0xDFFF) != 0;
      for (int k = 0; k < Simd::kBlockUnits; ++k) p[k] = toUpperChar(p[k]);
    }
  }
  for (; p != end; ++p) {
    surrogates |= isSurrogate(*p);
    *p = toUpperChar(*p);
  }
  if (surrogates) [[unlikely]]
    foldPairs(value);
}

// Trimming, collapsing and folding are three short passes over each value; for the common text
// (Latin-1 with plain spaces only) they are done together while the value is copied. `n` counts
// the units written to o, `kept` those up to the last non-space (the rest is trailing space).
namespace {

// One unit; false when it needs the general rules.
inline bool cleanLatinUnit(char16_t c, bool collapse, bool fold, char16_t* o, std::size_t& n, std::size_t& kept) {
  if (c == u' ') {
    // Leading spaces are dropped, and with collapse every space after a space.
    if (n > 0 && !(collapse && o[n - 1] == u' ')) o[n++] = u' ';
    return true;
  }
  if (c >= 0x100 || (kLatinFlags[c] & CharTables::kSpace)) return false;
  o[n++] = fold ? kLatinUpper.upper[c] : c;
  kept = n;
  return true;
}

// Eight units at once when all are U+0020-007E and no space among them is to be dropped; false
// (nothing written) otherwise.
inline bool cleanAsciiBlock(const char16_t* p, bool collapse, bool fold, char16_t* o, std::size_t& n,
                            std::size_t& kept) {
  Simd::Block block = Simd::Block::load(p);
  if (block.inRange(0x20, 0x7E) != Simd::kAllUnits) return false;
  const unsigned spaces = block.equalAny(u' ');
  const bool afterSpace = n == 0 || (collapse && o[n - 1] == u' ');
  if ((spaces & 1) && afterSpace) return false;
  if (collapse && (spaces & (spaces << 2)) != 0) return false;  // two spaces side by side
  if (fold) block = block.asciiUpper();
  block.store(o + n);
  const unsigned nonSpaces = ~spaces & Simd::kAllUnits;
  if (nonSpaces != 0) kept = n + static_cast<std::size_t>(Simd::lastUnit(nonSpaces)) + 1;
  n += Simd::kBlockUnits;
  return true;
}

}  // namespace

bool cleanLatinValue(std::u16string_view text, bool collapse, bool fold, std::u16string& out) {
  out.resize(text.size());  // the value never grows
  char16_t* const o = out.data();
  const char16_t* p = text.data();
  const char16_t* const end = p + text.size();
  std::size_t n = 0, kept = 0;
  while (p != end) {
    if (end - p >= Simd::kBlockUnits && cleanAsciiBlock(p, collapse, fold, o, n, kept)) {
      p += Simd::kBlockUnits;
      continue;
    }
    // A block that did not qualify goes unit by unit.
    for (const char16_t* stop = end - p > 8 ? p + 8 : end; p != stop; ++p)
      if (!cleanLatinUnit(*p, collapse, fold, o, n, kept)) return false;
  }
  out.resize(kept);
  return true;
}

namespace {

// Candidates for a directional mark: U+061C and U+200E-2069 (one compare for most units).
inline bool mayBeDirectionalMark(char16_t c) { return c == 0x061C || (c >= 0x200E && c <= 0x2069); }

}  // namespace

bool isDirectionalMark(char16_t c) {
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool removeDirectionalMarks(std::u16string& value) {
  std::size_t i = 0;
  const std::size_t size = value.size();
  // Eight units at a time up to the first candidate; nearly every value has none.
  while (size - i >= Simd::kBlockUnits) {
    const Simd::Block block = Simd::Block::load(value.data() + i);
    if (const unsigned mask = block.inRange(0x200E, 0x2069) | block.equalAny(u'\u061C')) {
      i += static_cast<std::size_t>(Simd::firstUnit(mask));
      break;
    }
    i += Simd::kBlockUnits;
  }
  while (i < size && !(mayBeDirectionalMark(value[i]) && isDirectionalMark(value[i]))) ++i;
  if (i == size) return false;
  std::size_t out = i;
  for (; i < size; ++i)
    if (!isDirectionalMark(value[i])) value[out++] = value[i];
  value.resize(out);
  return true;
}

void cleanValue(std::u16string_view text, bool collapse, bool fold, std::u16string& out) {
  if (cleanLatinValue(text, collapse, fold, out)) return;
  out.assign(trimSpaces(text));
  // Blanks that marks separated from the ends are trimmed once the marks are gone.
  if (removeDirectionalMarks(out)) [[unlikely]]
    trimSpaces(out);
  if (collapse) collapseSpaces(out);
  if (fold) foldValue(out);
}

namespace {

// Hands every character of value that is not an OCR character to collect, a surrogate pair as
// its code point; throws on an unprintable one.
template <class Collect>
void checkCharacters(std::u16string_view value, Collect&& collect) {
  // Most values hold only OCR characters: find the first one that is not, collecting nothing.
  std::size_t i = 0;
  const std::size_t size = value.size();
  while (i < size && (flagsOf(value[i]) & CharTables::kOcr)) ++i;
  while (i < size) {
    const char32_t c = nextCodePoint(value, i);
    const std::uint8_t flags = codePointFlags(c);
    if (flags & CharTables::kOcr) continue;
    if (!(flags & CharTables::kPrint)) {
      ReasonText reason;
      throw std::invalid_argument(reason.withHexCodePoint(kUnprintableValue, c));
    }
    collect(c);
  }
}

}  // namespace

void checkValueCharacters(std::u16string_view value, std::set<char32_t>& nonOcr) {
  checkCharacters(value, [&nonOcr](char32_t c) { nonOcr.insert(c); });
}

void checkValueCharacters(std::u16string_view value, std::u32string& found) {
  checkCharacters(value, [&found](char32_t c) { found.push_back(c); });
}

namespace {

// The first character that is not printable: a unit, or the code point of a surrogate pair.
const char* firstUnprintable(std::u16string_view value, const char* prefix, ReasonText& reason) {
  for (std::size_t i = 0; i < value.size();) {
    const char32_t c = nextCodePoint(value, i);
    if (!(codePointFlags(c) & CharTables::kPrint)) return reason.withHexCodePoint(prefix, c);
  }
  return nullptr;
}

}  // namespace

const char* unprintableValueReason(std::u16string_view value, ReasonText& reason) {
  return firstUnprintable(value, kUnprintableValue, reason);
}

const char* checkAliasCharacters(std::u16string_view value, ReasonText& reason) {
  return firstUnprintable(value, "Alias definition contains unprintable character 0x", reason);
}

}  // namespace Kavo
