#include "input/AliasLineReader.h"

#include <algorithm>
#include <stdexcept>

#include "input/CharRules.h"

namespace Kavo {

namespace {

char16_t widen(char c) { return static_cast<unsigned char>(c); }

}  // namespace

const char* AliasLineReader::prepare(std::u16string_view value, std::u16string& out) const {
  cleanValue(value, true, !field_->isCaseSensitive(), out);
  return checkAliasCharacters(out, reason_);
}

const char* AliasLineReader::takeCanonical(std::u16string_view value, AliasLine& out) const {
  if (const char* reason = prepare(value, out.canonical)) return reason;
  return out.canonical.empty() ? "Canonical value cannot be empty" : nullptr;
}

const char* AliasLineReader::splitAliasList(std::u16string_view text, std::vector<std::u16string>& out) const {
  const char16_t delimiter = widen(aliasListDelimiter_);
  std::size_t count = 0;
  std::size_t begin = 0;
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
  out.resize(count);
  return nullptr;
}

const char* AliasLineReader::takeAliases(std::u16string_view part, AliasLine& out) const {
  if (aliasListDelimiter_ != 0) {
    if (const char* reason = splitAliasList(part, out.aliases)) return reason;
    return out.aliases.empty() ? "Alias list cannot be empty" : nullptr;
  }
  out.aliases.resize(1);
  if (const char* reason = prepare(part, out.aliases[0])) return reason;
  return out.aliases[0].empty() ? "Alias value cannot be empty" : nullptr;
}

FixedAliasLineReader::FixedAliasLineReader(FieldPtr field, char aliasListDelimiter, std::uint32_t canonicalBeginCol,
                                           std::uint32_t canonicalEndCol, std::uint32_t aliasBeginCol,
                                           std::uint32_t aliasEndCol)
    : AliasLineReader(std::move(field), aliasListDelimiter),
      canonicalBeginCol_(canonicalBeginCol),
      canonicalEndCol_(canonicalEndCol),
      aliasBeginCol_(aliasBeginCol),
      aliasEndCol_(aliasEndCol) {
  if (canonicalBeginCol == 0 || canonicalEndCol == 0 || aliasBeginCol == 0 || aliasEndCol == 0)
    throw std::out_of_range("0 is not a valid column number");
  if (canonicalEndCol < canonicalBeginCol)
    throw std::invalid_argument("Value of canonicalBeginCol cannot be greater than canonicalEndCol");
  if (aliasEndCol < aliasBeginCol)
    throw std::invalid_argument("Value of aliasBeginCol cannot be greater than aliasEndCol");
}

const char* FixedAliasLineReader::parseAliasLine(std::u16string_view line, AliasLine& out) const {
  const std::size_t n = line.size();
  if (n < canonicalBeginCol_) return "Value of canonicalBeginCol is greater than line length";
  if (n < aliasBeginCol_) return "Value of aliasBeginCol is greater than line length";
  if (n < canonicalEndCol_) return "Value of canonicalEndCol is greater than line length";
  if (const char* reason =
          takeCanonical(line.substr(canonicalBeginCol_ - 1, canonicalEndCol_ - canonicalBeginCol_ + 1), out))
    return reason;
  const std::size_t aliasEnd = std::min<std::size_t>(aliasEndCol_, n);
  return takeAliases(line.substr(aliasBeginCol_ - 1, aliasEnd - aliasBeginCol_ + 1), out);
}

DelimitedAliasLineReader::DelimitedAliasLineReader(FieldPtr field, char aliasListDelimiter, char tableDelimiter)
    : AliasLineReader(std::move(field), aliasListDelimiter), tableDelimiter_(tableDelimiter) {
  const unsigned char c = static_cast<unsigned char>(tableDelimiter);
  if (!(c >= 0x20 && c <= 0x7E) && c != '\t')
    throw std::invalid_argument("Table delimiter must be a printable or tab character");
  if (tableDelimiter == aliasListDelimiter)
    throw std::invalid_argument("Table delimiter cannot be the same as alias list delimiter");
}

const char* DelimitedAliasLineReader::parseAliasLine(std::u16string_view line, AliasLine& out) const {
  const char16_t delimiter = widen(tableDelimiter_);
  const std::size_t at = line.find(delimiter);
  if (at == std::u16string_view::npos || line.find(delimiter, at + 1) != std::u16string_view::npos)
    return "Alias line must have exactly one table delimiter";
  if (const char* reason = takeCanonical(line.substr(0, at), out)) return reason;
  return takeAliases(line.substr(at + 1), out);
}

}  // namespace Kavo
