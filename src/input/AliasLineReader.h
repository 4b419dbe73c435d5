// Alias line readers: split one line of an alias file into the canonical value and its aliases.
// Every value is trimmed, collapsed, folded unless the field is case-sensitive, and checked for
// unprintable characters. A fixed-width line holds both parts in column ranges; a delimited line
// holds them on either side of the table delimiter. With an alias list delimiter the alias part
// holds several aliases. A line that cannot be read is a returned reason (see ReasonText.h); only
// building a reader with a bad layout throws.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "definition/Field.h"
#include "input/ReasonText.h"

namespace Kavo {

// One parsed alias line; reused for every line.
struct AliasLine {
  std::u16string canonical;
  std::vector<std::u16string> aliases;
};

class AliasLineReader {
 public:
  // aliasListDelimiter: any one code unit, compared with the decoded line; 0: the alias part is
  // one alias.
  AliasLineReader(FieldPtr field, char16_t aliasListDelimiter)
      : aliasListDelimiter_(aliasListDelimiter), field_(std::move(field)) {}
  virtual ~AliasLineReader() = default;

  // Null, or the reason: "Canonical value cannot be empty", "Alias list cannot be empty", "Alias
  // value cannot be empty", "Alias definition contains unprintable character 0x...." (valid until
  // the next read of this reader), and the layout reasons of the derived readers.
  [[nodiscard]] virtual const char* parseAliasLine(std::u16string_view line, AliasLine& out) const = 0;

  // Splits the alias text at every alias list delimiter, drops empty pieces and pieces empty after
  // preparing; the prepared pieces replace out's contents. Null, or the reason of an unprintable
  // character.
  [[nodiscard]] const char* splitAliasList(std::u16string_view text, std::vector<std::u16string>& out) const;

  const FieldPtr& field() const { return field_; }
  char16_t aliasListDelimiter() const { return aliasListDelimiter_; }

 protected:
  // Each returns null or the reason.
  const char* prepare(std::u16string_view value, std::u16string& out) const;
  // The canonical value; refused when it is empty after preparing.
  const char* takeCanonical(std::u16string_view value, AliasLine& out) const;
  // The alias part to the list of aliases.
  const char* takeAliases(std::u16string_view part, AliasLine& out) const;

 private:
  char16_t aliasListDelimiter_;
  FieldPtr field_;
  mutable ReasonText reason_;
};

class FixedAliasLineReader : public AliasLineReader {
 public:
  // Throws std::out_of_range "0 is not a valid column number", std::invalid_argument "Value of
  // canonicalBeginCol cannot be greater than canonicalEndCol" / "Value of aliasBeginCol cannot be
  // greater than aliasEndCol". allowShortLines: see parseAliasLine.
  FixedAliasLineReader(FieldPtr field, char16_t aliasListDelimiter, std::uint32_t canonicalBeginCol,
                       std::uint32_t canonicalEndCol, std::uint32_t aliasBeginCol, std::uint32_t aliasEndCol,
                       bool allowShortLines = false);
  // A line shorter than canonicalBeginCol, aliasBeginCol or canonicalEndCol is refused with
  // "Value of ... is greater than line length"; the alias part may end early. With
  // allowShortLines no line is too short: the canonical columns, like the alias part, are cut at
  // the line's end (an empty canonical value is then refused as any empty one).
  [[nodiscard]] const char* parseAliasLine(std::u16string_view line, AliasLine& out) const override;

 private:
  std::uint32_t canonicalBeginCol_, canonicalEndCol_, aliasBeginCol_, aliasEndCol_;
  bool allowShortLines_;
};

class DelimitedAliasLineReader : public AliasLineReader {
 public:
  // Throws std::invalid_argument "Table delimiter must be a printable or tab character" and
  // "Table delimiter cannot be the same as alias list delimiter".
  DelimitedAliasLineReader(FieldPtr field, char16_t aliasListDelimiter, char16_t tableDelimiter);
  // Refuses a line without exactly one table delimiter: "Alias line must have exactly one table
  // delimiter".
  [[nodiscard]] const char* parseAliasLine(std::u16string_view line, AliasLine& out) const override;

 private:
  char16_t tableDelimiter_;
};

using AliasLineReaderPtr = std::shared_ptr<AliasLineReader>;

}  // namespace Kavo
