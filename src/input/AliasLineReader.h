// Alias line readers: split one line of an alias file into the canonical value and its aliases.
// Every value is trimmed, collapsed, folded unless the field is case-sensitive, and checked for
// unprintable characters. A fixed-width line holds both parts in column ranges; a delimited line
// holds them on either side of the table delimiter. With an alias list delimiter the alias part
// holds several aliases.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "definition/Field.h"

namespace Kavo {

// One parsed alias line; reused for every line.
struct AliasLine {
  std::u16string canonical;
  std::vector<std::u16string> aliases;
};

class AliasLineReader {
 public:
  // aliasListDelimiter 0: the alias part is one alias.
  AliasLineReader(FieldPtr field, char aliasListDelimiter) : aliasListDelimiter_(aliasListDelimiter), field_(std::move(field)) {}
  virtual ~AliasLineReader() = default;

  // Throws std::logic_error "Canonical value cannot be empty", "Alias list cannot be empty",
  // "Alias value cannot be empty", std::invalid_argument "Alias definition contains unprintable
  // character 0x....", and the layout errors of the derived readers.
  virtual void parseAliasLine(std::u16string_view line, AliasLine& out) const = 0;
  AliasLine parseAliasLine(std::u16string_view line) const;

  // Splits the alias text at every alias list delimiter, drops empty pieces and pieces empty after
  // preparing; the prepared pieces replace out's contents.
  void splitAliasList(std::u16string_view text, std::vector<std::u16string>& out) const;

  const FieldPtr& field() const { return field_; }
  char aliasListDelimiter() const { return aliasListDelimiter_; }

 protected:
  void prepare(std::u16string_view value, std::u16string& out) const;
  // The canonical value; throws when it is empty after preparing.
  void takeCanonical(std::u16string_view value, AliasLine& out) const;
  // The alias part to the list of aliases.
  void takeAliases(std::u16string_view part, AliasLine& out) const;

 private:
  char aliasListDelimiter_;
  FieldPtr field_;
};

class FixedAliasLineReader : public AliasLineReader {
 public:
  // Throws std::out_of_range "0 is not a valid column number", std::invalid_argument "Value of
  // canonicalBeginCol cannot be greater than canonicalEndCol" / "Value of aliasBeginCol cannot be
  // greater than aliasEndCol".
  FixedAliasLineReader(FieldPtr field, char aliasListDelimiter, std::uint32_t canonicalBeginCol,
                       std::uint32_t canonicalEndCol, std::uint32_t aliasBeginCol, std::uint32_t aliasEndCol);
  // A line shorter than canonicalBeginCol, aliasBeginCol or canonicalEndCol throws
  // std::out_of_range "Value of ... is greater than line length"; the alias part may end early.
  void parseAliasLine(std::u16string_view line, AliasLine& out) const override;
  using AliasLineReader::parseAliasLine;

 private:
  std::uint32_t canonicalBeginCol_, canonicalEndCol_, aliasBeginCol_, aliasEndCol_;
};

class DelimitedAliasLineReader : public AliasLineReader {
 public:
  // Throws std::invalid_argument "Table delimiter must be a printable or tab character" and
  // "Table delimiter cannot be the same as alias list delimiter".
  DelimitedAliasLineReader(FieldPtr field, char aliasListDelimiter, char tableDelimiter);
  // Throws std::invalid_argument "Alias line must have exactly one table delimiter".
  void parseAliasLine(std::u16string_view line, AliasLine& out) const override;
  using AliasLineReader::parseAliasLine;

 private:
  char tableDelimiter_;
};

using AliasLineReaderPtr = std::shared_ptr<AliasLineReader>;

}  // namespace Kavo
