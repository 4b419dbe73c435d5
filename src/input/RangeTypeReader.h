// Range-type readers: read the column of an address line that tells whether a ranged value covers
// even, odd or all numbers. The column's first character is compared, without folding, with the
// three characters the address file declares; a space or an empty column means Both. Reading a
// line returns a reason instead of throwing (see ReasonText.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "definition/RangeType.h"
#include "input/CadLineReader.h"
#include "input/ReasonText.h"

namespace Kavo {

class RangeTypeReader {
 public:
  // Throws std::invalid_argument "Cannot specify duplicate range type char" when two characters
  // are equal, or "Range type char must be an alpha, digit, punctuation, or space character" when
  // one is not printable.
  RangeTypeReader(char16_t evenChar, char16_t oddChar, char16_t bothChar);
  virtual ~RangeTypeReader() = default;

  // The range type on the current line into type. Null, or the reason: the line reader's, or
  // that of rangeTypeOf.
  [[nodiscard]] virtual const char* readRangeType(RangeType& type) const = 0;

  // Even, Odd or Both for the character c (a code point: one above U+FFFF matches none of the
  // three) into type; otherwise the reason "\"c\" is not a valid range type" (c in UTF-8, or
  // U+XXXX when not printable; see ReasonText::quoted), valid until the next read of this reader.
  [[nodiscard]] const char* rangeTypeOf(char32_t c, RangeType& type) const;

  char16_t evenChar() const { return evenChar_; }
  char16_t oddChar() const { return oddChar_; }
  char16_t bothChar() const { return bothChar_; }

 protected:
  // The type of the column's first character after trimming (collapsing, which the column is
  // read with, never changes it).
  const char* typeOfColumn(std::u16string_view column, RangeType& type) const;

 private:
  mutable ReasonText reason_;
  char16_t evenChar_, oddChar_, bothChar_;
};

class FixedRangeTypeReader : public RangeTypeReader {
 public:
  // Column 0 is accepted here; every line then fails in the line reader.
  FixedRangeTypeReader(char16_t evenChar, char16_t oddChar, char16_t bothChar,
                       std::shared_ptr<FixedCadLineReader> lineReader, std::uint32_t column);
  [[nodiscard]] const char* readRangeType(RangeType& type) const override;

 private:
  std::shared_ptr<FixedCadLineReader> lineReader_;
  std::uint32_t column_;
};

class DelimitedRangeTypeReader : public RangeTypeReader {
 public:
  // Position 0 throws std::out_of_range "Position cannot be 0".
  DelimitedRangeTypeReader(char16_t evenChar, char16_t oddChar, char16_t bothChar,
                           std::shared_ptr<DelimitedCadLineReader> lineReader, std::uint32_t position);
  [[nodiscard]] const char* readRangeType(RangeType& type) const override;

 private:
  std::shared_ptr<DelimitedCadLineReader> lineReader_;
  std::uint32_t position_;
};

using RangeTypeReaderPtr = std::shared_ptr<RangeTypeReader>;

}  // namespace Kavo
