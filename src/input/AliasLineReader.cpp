/*
 * Turns one alias-file line into an AliasLine. The derived readers locate the canonical and alias
 * text, either by column ranges or at the single table delimiter. takeCanonical and takeAliases
 * then run each piece through prepare, which cleans it by the field's rules and checks its
 * characters. The first reason found ends the line. Strings and vector slots are overwritten
 * rather than rebuilt, so a reused AliasLine keeps its capacity.
 */
#include "input/AliasLineReader.h"

#include <algorithm>
#include <stdexcept>

#include "input/CadLineReader.h"
#include "input/CharRules.h"
#include "platform/CharClasses.h"

namespace Kavo {

// Whitespace is always collapsed here, whatever the field. The character check writes any reason
// into the mutable reason_, which is why that text lasts only until the next read.
const char* AliasLineReader::prepare(std::u16string_view value, std::u16string& out) const {
  cleanValue(value, true, !field_->isCaseSensitive(), out);
  return checkAliasCharacters(out, reason_);
}

const char* AliasLineReader::takeCanonical(std::u16string_view value, AliasLine& out) const {
  if (const char* reason = prepare(value, out.canonical)) return reason;
  return out.canonical.empty() ? "Canonical value cannot be empty" : nullptr;
}

const char* AliasLineReader::splitAliasList(std::u16string_view text, std::vector<std::u16string>& out) const {
  const char16_t delimiter = aliasListDelimiter_;
  std::size_t count = 0;
  std::size_t begin = 0;
  // The bound is inclusive so that text ending in a delimiter still yields a final empty piece,
  // and empty text yields one empty piece; both are skipped. For "a;;b ;" with ';' the pieces are
  // "a", "", "b " and "", and two aliases remain.
  while (begin <= text.size()) {
    std::size_t end = text.find(delimiter, begin);
    if (end == std::u16string_view::npos) end = text.size();
    const std::u16string_view piece = text.substr(begin, end - begin);
    begin = end + 1;
    if (piece.empty()) continue;
    if (count == out.size()) out.emplace_back();
    // The slot is reused by the next piece when this one is empty.
    if (const char* reason = prepare(piece, out[count])) return reason;
    if (!out[count].empty()) ++count;
  }
  // Drops slots left over from a longer earlier line and a trailing slot whose piece prepared to
  // empty.
  out.resize(count);
  return nullptr;
}

const char* AliasLineReader::takeAliases(std::u16string_view part, AliasLine& out) const {
  if (aliasListDelimiter_ != 0) {
    if (const char* reason = splitAliasList(part, out.aliases)) return reason;
    return out.aliases.empty() ? "Alias list cannot be empty" : nullptr;
  }
  // Without an alias list delimiter the whole alias part is one alias, whatever characters it
  // holds.
  out.aliases.resize(1);
  if (const char* reason = prepare(part, out.aliases[0])) return reason;
  return out.aliases[0].empty() ? "Alias value cannot be empty" : nullptr;
}

FixedAliasLineReader::FixedAliasLineReader(FieldPtr field, char16_t aliasListDelimiter,
                                           std::uint32_t canonicalBeginCol, std::uint32_t canonicalEndCol,
                                           std::uint32_t aliasBeginCol, std::uint32_t aliasEndCol,
                                           bool allowShortLines)
    : AliasLineReader(std::move(field), aliasListDelimiter),
      canonicalBeginCol_(canonicalBeginCol),
      canonicalEndCol_(canonicalEndCol),
      aliasBeginCol_(aliasBeginCol),
      aliasEndCol_(aliasEndCol),
      allowShortLines_(allowShortLines) {
  if (canonicalBeginCol == 0 || canonicalEndCol == 0 || aliasBeginCol == 0 || aliasEndCol == 0)
    throw std::out_of_range("0 is not a valid column number");
  if (canonicalEndCol < canonicalBeginCol)
    throw std::invalid_argument("Value of canonicalBeginCol cannot be greater than canonicalEndCol");
  if (aliasEndCol < aliasBeginCol)
    throw std::invalid_argument("Value of aliasBeginCol cannot be greater than aliasEndCol");
}

const char* FixedAliasLineReader::parseAliasLine(std::u16string_view line, AliasLine& out) const {
  const std::size_t n = line.size();
  if (!allowShortLines_) {
    // aliasEndCol is not checked, so the alias part may end early. With canonical 1-10 and alias
    // 11-40, a 25-unit line gives alias units 11-25, while an 8-unit line fails on aliasBeginCol.
    // The checks run in this order, so the first failing one names the reason.
    if (n < canonicalBeginCol_) return "Value of canonicalBeginCol is greater than line length";
    if (n < aliasBeginCol_) return "Value of aliasBeginCol is greater than line length";
    if (n < canonicalEndCol_) return "Value of canonicalEndCol is greater than line length";
  }
  if (const char* reason = takeCanonical(cutColumns(line, canonicalBeginCol_, canonicalEndCol_), out)) return reason;
  return takeAliases(cutColumns(line, aliasBeginCol_, aliasEndCol_), out);
}

DelimitedAliasLineReader::DelimitedAliasLineReader(FieldPtr field, char16_t aliasListDelimiter,
                                                   char16_t tableDelimiter)
    : AliasLineReader(std::move(field), aliasListDelimiter), tableDelimiter_(tableDelimiter) {
  if (!isPrintChar(tableDelimiter) && tableDelimiter != u'\t')
    throw std::invalid_argument("Table delimiter must be a printable or tab character");
  if (tableDelimiter == aliasListDelimiter)
    throw std::invalid_argument("Table delimiter cannot be the same as alias list delimiter");
}

const char* DelimitedAliasLineReader::parseAliasLine(std::u16string_view line, AliasLine& out) const {
  const char16_t delimiter = tableDelimiter_;
  const std::size_t at = line.find(delimiter);
  // The second search starts just after the first delimiter, so neither part can hold the table
  // delimiter.
  if (at == std::u16string_view::npos || line.find(delimiter, at + 1) != std::u16string_view::npos)
    return "Alias line must have exactly one table delimiter";
  if (const char* reason = takeCanonical(line.substr(0, at), out)) return reason;
  return takeAliases(line.substr(at + 1), out);
}

}  // namespace Kavo
