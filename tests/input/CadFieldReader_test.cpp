/*
 * Tests CadFieldReader variants, which read one field's value from the current line of a shared
 * line reader. Fixed readers read a 1-based column range, delimited readers a 1-based position,
 * and RangedNoDelimiterCadFieldReader combines two readers for the lower and upper bounds. A test
 * sets the line through setLine and then calls readValue or readRangedValue, each returning null
 * on success or a reason text. Values are trimmed, folded to upper case unless the field is
 * case-sensitive, and have inner blanks collapsed unless it is output-only. Ranged values are
 * split at the field's range delimiter and may take a range type from a RangeTypeReader.
 */
#include "input/CadFieldReader.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/Text.h"
#include "support/ExceptionMessage.h"

using namespace Kavo;
using KavoTest::exceptionMessageOf;

namespace {

FieldPtr valueField(bool caseSensitive = false, bool outputOnly = false) {
  return std::make_shared<Field>("F",
                                 FieldProperties{.isOutputOnlyField = outputOnly, .isCaseSensitive = caseSensitive});
}
// Ranged field R; delimiter 0 is used below where the bounds come from separate columns.
FieldPtr rangedField(char16_t delimiter) {
  return std::make_shared<Field>("R", FieldProperties{.isRanged = true, .rangeDelimiter = delimiter});
}

// The value, or "<reason>" when the reader refuses it.
std::u16string valueOf(const CadFieldReader& reader) {
  std::u16string out;
  if (const char* reason = reader.readValue(out)) return u"<" + toWide(reason) + u">";
  return out;
}

// The reason a ranged value is refused, or "".
std::string refusal(const CadFieldReader& reader, const RangeTypeReader* type = nullptr) {
  RangedValue v;
  const char* reason = reader.readRangedValue(type, v);
  return reason ? reason : "";
}

// Fails the test when the reader refuses, then returns whatever it filled.
RangedValue rangedOf(const CadFieldReader& reader, const RangeTypeReader* type = nullptr) {
  RangedValue v;
  EXPECT_EQ(reader.readRangedValue(type, v), nullptr);
  return v;
}

// A zero begin column or position throws std::out_of_range, and the second check also shows its
// message. A zero end column and a begin past the end are refused with messages, while the
// one-column range 3-3 is valid.
TEST(CadFieldReader, ConstructionChecks) {
  auto fixed = std::make_shared<FixedCadLineReader>();
  auto delimited = std::make_shared<DelimitedCadLineReader>('|');
  EXPECT_THROW(FixedCadFieldReader(valueField(), fixed, 0, 3), std::out_of_range);
  EXPECT_EQ(exceptionMessageOf([&] { FixedCadFieldReader(valueField(), fixed, 2, 0); }), "Column number cannot be 0");
  EXPECT_EQ(exceptionMessageOf([&] { FixedCadFieldReader(valueField(), fixed, 4, 3); }),
            "Beginning column number cannot be greater than ending column number");
  EXPECT_THROW(DelimitedCadFieldReader(valueField(), delimited, 0), std::out_of_range);
  EXPECT_EQ(exceptionMessageOf([&] { DelimitedCadFieldReader(valueField(), delimited, 0); }), "Position cannot be 0");
  EXPECT_NO_THROW(FixedCadFieldReader(valueField(), fixed, 3, 3));
}

TEST(CadFieldReader, ValueIsTrimmedCollapsedAndFolded) {
  struct Case {
    bool caseSensitive, outputOnly;
    const char16_t* column;
    const char16_t* expected;
  } cases[] = {
      {false, false, u"  Main   St ", u"MAIN ST"},
      {true, false, u" Main\t St", u"Main St"},
      {false, true, u" Main  St ", u"MAIN  ST"},  // output-only keeps inner runs
      {true, true, u"a  b", u"a  b"},
      {false, false, u"stra\u00dfe \u00e9", u"STRA\u00dfE \u00c9"},
      {false, false, u"   ", u""},
  };
  // Each column text is read twice, as position 2 after "x|" and as columns 2 to the line end
  // after "x", and both readers must agree. Folding covers non-ASCII letters: é becomes É while ß
  // stays, and an all-blank column gives an empty value, not a refusal.
  for (const Case& c : cases) {
    auto line = std::make_shared<DelimitedCadLineReader>('|');
    (void)line->setLine(std::u16string(u"x|") + c.column);
    DelimitedCadFieldReader reader(valueField(c.caseSensitive, c.outputOnly), line, 2);
    EXPECT_EQ(valueOf(reader), c.expected) << toNarrow(c.column);

    auto fixedLine = std::make_shared<FixedCadLineReader>();
    const std::u16string text = std::u16string(u"x") + c.column;
    (void)fixedLine->setLine(text);
    FixedCadFieldReader fixed(valueField(c.caseSensitive, c.outputOnly), fixedLine, 2,
                              static_cast<std::uint32_t>(text.size()));
    EXPECT_EQ(valueOf(fixed), c.expected) << toNarrow(c.column);
  }
}

TEST(CadFieldReader, LineReaderReasonsPassThrough) {
  auto fixed = std::make_shared<FixedCadLineReader>();
  (void)fixed->setLine(u"12345678901");
  // The line has 11 characters, so endCol 12 lies past its end, and the reason comes from the line
  // reader unchanged.
  EXPECT_EQ(valueOf(FixedCadFieldReader(valueField(), fixed, 10, 12)), u"<Value of endCol is greater than line length>");
  auto delimited = std::make_shared<DelimitedCadLineReader>('|');
  (void)delimited->setLine(u"a|b");
  // "a|b" has only two columns.
  EXPECT_EQ(valueOf(DelimitedCadFieldReader(valueField(), delimited, 3)),
            u"<Position is greater than number of columns>");
  // The ranged readers hand the line reader's reason on as well.
  EXPECT_EQ(refusal(DelimitedCadFieldReader(rangedField('-'), delimited, 3)),
            "Position is greater than number of columns");
}

TEST(CadFieldReader, RangedValueSplitAtDelimiter) {
  struct Case {
    const char16_t* column;
    const char16_t* lower;
    const char16_t* upper;
    const char* error;
  } cases[] = {
      {u"100-198", u"100", u"198", ""},
      {u"100 - 198", u"100", u"198", ""},
      {u"100", u"100", u"100", ""},
      {u"12a-12f", u"12A", u"12F", ""},
      {u"", u"", u"", ""},
      {u"   ", u"", u"", ""},
      {u"-198", nullptr, nullptr, "Lower bound of ranged value cannot be empty"},
      {u"100-", nullptr, nullptr, "Upper bound of ranged value cannot be empty"},
      {u" - ", nullptr, nullptr, "Lower bound of ranged value cannot be empty"},
      {u"1-2-3", nullptr, nullptr, "Ranged value has more than one delimiter"},
  };
  // Without a type reader, the range type is Both and text stays empty. A value without a
  // delimiter gives equal bounds, and a blank value gives two empty bounds without error. The
  // lower bound is checked first, so " - " reports it. With the type reader, column 2 holds "Z",
  // which is refused only when the bounds are non-empty.
  for (const Case& c : cases) {
    auto line = std::make_shared<DelimitedCadLineReader>('|');
    (void)line->setLine(std::u16string(c.column) + u"|Z");
    DelimitedCadFieldReader reader(rangedField('-'), line, 1);
    // An invalid range-type column shows that it is read only for a non-empty value.
    DelimitedRangeTypeReader type(u'E', u'O', u'B', line, 2);
    if (*c.error) {
      EXPECT_EQ(refusal(reader), c.error) << toNarrow(c.column);
      continue;
    }
    const RangedValue v = rangedOf(reader);
    EXPECT_EQ(v.lowerBound, c.lower);
    EXPECT_EQ(v.upperBound, c.upper);
    EXPECT_EQ(v.rangeType, RangeType::Both);
    EXPECT_TRUE(v.text.empty());
    EXPECT_EQ(refusal(reader, &type), v.lowerBound.empty() ? "" : "\"Z\" is not a valid range type");
  }
}

TEST(CadFieldReader, RangedValueSplitsAtAnyDelimiterCharacter) {
  struct Case {
    char16_t delimiter;
    const char16_t* column;
    const char16_t* lower;
    const char16_t* upper;
  } cases[] = {
      {u'\u3001', u"100\u3001198", u"100", u"198"},
      {u'\u00e9', u"100\u00e9198", u"100", u"198"},  // the value folds to 100\u00c9198, so does the delimiter
      {u'\u00e9', u"100\u00c9198", u"100", u"198"},
      {u'\u017c', u"100|198", u"100|198", u"100|198"},  // only the whole code unit counts, not its low byte
  };
  // Tab is the line delimiter, so the whole line is column 1. The delimiter is folded like the
  // value, so both é and É split it.
  for (const Case& c : cases) {
    auto line = std::make_shared<DelimitedCadLineReader>(u'\t');
    (void)line->setLine(c.column);
    const RangedValue v = rangedOf(DelimitedCadFieldReader(rangedField(c.delimiter), line, 1));
    EXPECT_EQ(v.lowerBound, c.lower) << toNarrow(c.column);
    EXPECT_EQ(v.upperBound, c.upper) << toNarrow(c.column);
  }
}

// A non-ranged field's reader refuses a ranged read even when the text holds a '-'.
TEST(CadFieldReader, RangedValueOfNonRangedFieldRefused) {
  auto line = std::make_shared<DelimitedCadLineReader>('|');
  (void)line->setLine(u"1-2");
  EXPECT_EQ(refusal(DelimitedCadFieldReader(valueField(), line, 1)), "Field does not have ranged values");
}

TEST(CadFieldReader, SeparateBoundColumns) {
  struct Case {
    const char16_t* line;
    const char16_t* lower;
    const char16_t* upper;
    RangeType type;
    const char* error;
  } cases[] = {
      {u"10 |20a|O", u"10", u"20A", RangeType::Odd, ""},
      {u"10|20|", u"10", u"20", RangeType::Both, ""},
      {u" | |E", u"", u"", RangeType::Even, ""},  // range type read even for empty bounds
      {u"10| |E", nullptr, nullptr, RangeType::Both,
       "Upper and lower bounds of ranged value must both have values or must both be empty"},
      {u"|12|", nullptr, nullptr, RangeType::Both,
       "Upper and lower bounds of ranged value must both have values or must both be empty"},
  };
  // Columns 1 and 2 hold the bounds, each trimmed and folded, and column 3 holds the type code: O
  // gives Odd, E gives Even and an empty column gives Both. Exactly one empty bound is refused.
  for (const Case& c : cases) {
    auto line = std::make_shared<DelimitedCadLineReader>('|');
    (void)line->setLine(c.line);
    FieldPtr field = rangedField(0);
    RangedNoDelimiterCadFieldReader reader(field, std::make_shared<DelimitedCadFieldReader>(field, line, 1),
                                           std::make_shared<DelimitedCadFieldReader>(field, line, 2));
    DelimitedRangeTypeReader type(u'E', u'O', u'B', line, 3);
    if (*c.error) {
      EXPECT_EQ(refusal(reader, &type), c.error) << toNarrow(c.line);
      continue;
    }
    const RangedValue v = rangedOf(reader, &type);
    EXPECT_EQ(v.lowerBound, c.lower) << toNarrow(c.line);
    EXPECT_EQ(v.upperBound, c.upper);
    EXPECT_EQ(v.rangeType, c.type);
  }
  // " | " has only two columns, so the type reader at position 3 fails with the line reader's
  // reason, and readValue on this combined reader is refused.
  auto shortLine = std::make_shared<DelimitedCadLineReader>('|');
  (void)shortLine->setLine(u" | ");
  FieldPtr field = rangedField(0);
  RangedNoDelimiterCadFieldReader reader(field, std::make_shared<DelimitedCadFieldReader>(field, shortLine, 1),
                                         std::make_shared<DelimitedCadFieldReader>(field, shortLine, 2));
  DelimitedRangeTypeReader type(u'E', u'O', u'B', shortLine, 3);
  EXPECT_EQ(refusal(reader, &type), "Position is greater than number of columns");
  EXPECT_EQ(valueOf(reader), u"<Cannot get non-ranged value from ranged field reader>");
}

// The second, shorter value is written into the same string, and the test asserts that its buffer
// keeps the address it had after the first read.
TEST(CadFieldReader, ReaderReusesOutputBuffer) {
  auto line = std::make_shared<DelimitedCadLineReader>(',');
  DelimitedCadFieldReader reader(valueField(), line, 1);
  std::u16string out;
  (void)line->setLine(u"a long first value");
  ASSERT_EQ(reader.readValue(out), nullptr);
  const char16_t* data = out.data();
  (void)line->setLine(u"short");
  ASSERT_EQ(reader.readValue(out), nullptr);
  EXPECT_EQ(out, u"SHORT");
  EXPECT_EQ(out.data(), data);
}

}  // namespace
