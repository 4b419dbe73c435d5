/*
 * Checks the range-type column readers, fixed-width and delimited, which turn one character of a
 * line into Even, Odd or Both. Each reader holds a line reader through a shared pointer, so a test
 * calls setLine on that line reader and then asks the range-type reader, which reads the current
 * line. Failures come back in two ways. Construction throws, and exceptionMessageOf turns that
 * into text. Reading returns a reason string, or null on success, and the typeOf helpers turn the
 * outcome into a single letter or that reason.
 */
#include "input/RangeTypeReader.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "support/ExceptionMessage.h"

using namespace Kavo;
using KavoTest::exceptionMessageOf;

namespace {

// The type's letter (E, O, B), or the reason the reader refuses the column.
std::string typeOf(const RangeTypeReader& reader) {
  // A non-null pointer from readRangeType is the refusal reason and is returned as is. Only a null
  // return means type holds the result.
  RangeType type = RangeType::Both;
  if (const char* reason = reader.readRangeType(type)) return reason;
  return type == RangeType::Even ? "E" : type == RangeType::Odd ? "O" : "B";
}
// Same mapping for a single character, so the character rules can be tested without setting a
// line.
std::string typeOf(const RangeTypeReader& reader, char16_t c) {
  RangeType type = RangeType::Both;
  if (const char* reason = reader.rangeTypeOf(c, type)) return reason;
  return type == RangeType::Even ? "E" : type == RangeType::Odd ? "O" : "B";
}

// Each case builds both reader kinds from the same three characters and expects the same message
// from each. An empty expected message means the constructor did not throw.
TEST(RangeTypeReader, ConstructionChecks) {
  auto fixed = std::make_shared<FixedCadLineReader>();
  auto delimited = std::make_shared<DelimitedCadLineReader>(',');
  struct Case {
    char16_t even, odd, both;
    const char* error;
  } cases[] = {
      {u'E', u'O', u'B', ""},
      {u'2', u'1', u' ', ""},
      {u'E', u'E', u'B', "Cannot specify duplicate range type char"},
      {u'E', u'O', u'O', "Cannot specify duplicate range type char"},
      {u'\t', u'O', u'B', "Range type char must be an alpha, digit, punctuation, or space character"},
      {u'E', u'O', 0x7F, "Range type char must be an alpha, digit, punctuation, or space character"},
      {u'\t', u'\t', u'B', "Cannot specify duplicate range type char"},  // duplicates first
  };
  for (const Case& c : cases) {
    EXPECT_EQ(exceptionMessageOf([&] { FixedRangeTypeReader(c.even, c.odd, c.both, fixed, 1); }), c.error);
    EXPECT_EQ(exceptionMessageOf([&] { DelimitedRangeTypeReader(c.even, c.odd, c.both, delimited, 1); }), c.error);
  }
  // Only the delimited reader refuses column 0 when it is built, and it throws std::out_of_range;
  // the fixed reader below accepts it.
  EXPECT_EQ(exceptionMessageOf([&] { DelimitedRangeTypeReader(u'E', u'O', u'B', delimited, 0); }),
            "Position cannot be 0");
  EXPECT_THROW(DelimitedRangeTypeReader(u'E', u'O', u'B', delimited, 0), std::out_of_range);
  // Column 0 is accepted when built and fails on every line.
  FixedRangeTypeReader zero(u'E', u'O', u'B', fixed, 0);
  (void)fixed->setLine(u"E");
  // For the fixed reader the column check is left until reading, so the reason comes back from
  // readRangeType instead of as an exception.
  EXPECT_EQ(typeOf(zero), "0 is not a valid column number");
}

// Column 2 of a pipe-delimited line is read. Empty and blank columns give Both, surrounding spaces
// are ignored, and only the first character decides, so EVEN reads as E. A refusal quotes that
// first character in UTF-8 when it is printable, and otherwise as U+ with four hex digits.
TEST(RangeTypeReader, ColumnToType) {
  struct Case {
    const char16_t* column;
    const char* type;  // or the reason
  } cases[] = {
      {u"E", "E"},
      {u"O", "O"},
      {u"B", "B"},
      {u"", "B"},
      {u"  ", "B"},
      {u"EVEN", "E"},
      {u" O ", "O"},
      {u"e", "\"e\" is not a valid range type"},
      {u"X", "\"X\" is not a valid range type"},
      // The whole character in UTF-8; one that is not printable by its code point.
      {u"\u00e9", "\"\xC3\xA9\" is not a valid range type"},
      {u"\u0158", "\"\xC5\x98\" is not a valid range type"},
      {u"\u0100", "\"\xC4\x80\" is not a valid range type"},  // low 8 bits 0: not cut short
      {u"\u90F5X", "\"\xE9\x83\xB5\" is not a valid range type"},
      {u"\U00020B9F", "\"\xF0\xA0\xAE\x9F\" is not a valid range type"},  // a pair is one character
      {u"\u0007", "\"U+0007\" is not a valid range type"},
      {u"\u007F", "\"U+007F\" is not a valid range type"},
      {u"\xDC00\x45", "\"U+DC00\" is not a valid range type"},  // lone surrogates
      {u"\xD842\x45", "\"U+D842\" is not a valid range type"},
  };
  auto line = std::make_shared<DelimitedCadLineReader>('|');
  DelimitedRangeTypeReader reader(u'E', u'O', u'B', line, 2);
  for (const Case& c : cases) {
    (void)line->setLine(std::u16string(u"1|") + c.column);
    EXPECT_EQ(typeOf(reader), c.type);
  }
  // A space means Both whatever the both character is.
  RangeTypeReader&& digits = DelimitedRangeTypeReader(u'2', u'1', u'0', line, 2);
  EXPECT_EQ(typeOf(digits, u' '), "B");
  EXPECT_EQ(typeOf(digits, u'0'), "B");
  EXPECT_EQ(typeOf(digits, u'2'), "E");
  EXPECT_EQ(typeOf(digits, u'3'), "\"3\" is not a valid range type");
}

// Column 3 is the third character of the line. A line of only two characters is refused rather
// than read as blank.
TEST(RangeTypeReader, FixedReadsOneColumn) {
  auto line = std::make_shared<FixedCadLineReader>();
  FixedRangeTypeReader reader(u'E', u'O', u'B', line, 3);
  (void)line->setLine(u"12O");
  EXPECT_EQ(typeOf(reader), "O");
  (void)line->setLine(u"12 ");
  EXPECT_EQ(typeOf(reader), "B");
  (void)line->setLine(u"12");
  EXPECT_EQ(typeOf(reader), "Value of beginCol is greater than line length");
}

}  // namespace
