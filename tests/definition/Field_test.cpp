/*
 * Checks how Field gathers statistics over the values it is given: length and word-count ranges
 * and the character classes seen. It also checks the flags measureValue computes for one value,
 * including for surrogate pairs and lone surrogates. DbRecord::getValueText is checked as well: it
 * uses a field's kind and id to pick a stored value and format it.
 */
#include "definition/Field.h"

#include <gtest/gtest.h>

#include "definition/DbRecord.h"
#include "platform/CharClasses.h"

using namespace Kavo;

// Each case uses a fresh field, so min equals max. "MAIN  ST" gives length 6 and 2 words, so the
// inner spaces add to neither count; a trailing space adds a word but no length, and a leading
// space adds length but no word. U+00B2 counts as both a digit and punctuation, and the CJK pair
// sets no class at all.
TEST(Field, StatisticsLengthWordsAndClasses) {
  struct Case {
    std::u16string value;
    unsigned length, words;
    bool digit, upper, lower, punct;
  } cases[] = {
      {u"MAIN  ST", 6, 2, false, true, false, false},
      {u"A", 1, 1, false, true, false, false},
      {u"AB ", 2, 2, false, true, false, false},  // a trailing space counts one more word
      {u" AB", 3, 1, false, true, false, false},  // a leading space counts in the length
      {u"1212", 4, 1, true, false, false, false},
      {u"\u00D1", 1, 1, false, true, false, false},
      {u"\u00B2", 1, 1, true, false, false, true},
      {u"o'b", 3, 1, false, false, true, true},
      // A character above U+FFFF counts two units in the length and is classified by its code
      // point: Deseret capital and small letters, Osmanya digit, a musical symbol, CJK Ext. B.
      {u"\U00010400", 2, 1, false, true, false, false},
      {u"\U00010428 X", 3, 2, false, true, true, false},
      {u"\U000104A1", 2, 1, true, false, false, false},
      {u"\U0001D11E", 2, 1, false, false, false, true},
      {u"\U00020B9F\u5C71", 3, 1, false, false, false, false},
  };
  for (const Case& c : cases) {
    Field f("F", {});
    f.updateStatistics(c.value);
    // Each UTF-16 unit becomes one char, so the trace label reads well only for ASCII values.
    SCOPED_TRACE(std::string(c.value.begin(), c.value.end()));
    EXPECT_EQ(f.minLength(), c.length);
    EXPECT_EQ(f.maxLength(), c.length);
    EXPECT_EQ(f.minWords(), c.words);
    EXPECT_EQ(f.maxWords(), c.words);
    EXPECT_EQ(f.hasDigit(), c.digit);
    EXPECT_EQ(f.hasUpper(), c.upper);
    EXPECT_EQ(f.hasLower(), c.lower);
    EXPECT_EQ(f.hasPunct(), c.punct);
  }
}

// An empty value is ignored, so min keeps its start of 4294967295 and max its 0. Then "ELM ST" (5,
// 2 words) and "A" (1, 1) are added, and updateMaxLength lifts max to 7 while the word range stays
// 1 to 2.
TEST(Field, StatisticsAccumulateAndIgnoreEmpty) {
  Field f("F", {});
  f.updateStatistics(u"");
  EXPECT_EQ(f.minLength(), 4294967295u);
  EXPECT_EQ(f.maxLength(), 0u);
  f.updateStatistics(u"ELM ST");
  f.updateStatistics(u"A");
  f.updateMaxLength(u"1234567");
  EXPECT_EQ(f.minLength(), 1u);
  EXPECT_EQ(f.maxLength(), 7u);
  EXPECT_EQ(f.minWords(), 1u);
  EXPECT_EQ(f.maxWords(), 2u);
}

TEST(DbRecord, ValueText) {
  Field value("CITY", {.isQueryField = true});
  value.setId(1);
  Field house("HOUSE", {.isRanged = true});
  house.setId(0);
  Field slash("UNIT", {.isRanged = true, .rangeDelimiter = '/'});
  slash.setId(1);
  Field accent("LOT", {.isRanged = true, .rangeDelimiter = u'\u00e9'});
  accent.setId(1);
  Field output("ID", {.isOutputOnlyField = true});

  // Two value slots and two ranged slots; getValueText indexes values or rangedValues by the
  // field's id, depending on its kind.
  DbRecord r(2, 2);
  r.values[1] = u"AUSTIN";
  // The members are text, lower bound, upper bound and range type; with an empty text the bounds
  // are joined by the delimiter and the type is added as [E] or [O].
  r.rangedValues[0] = {u"", u"100", u"198", RangeType::Even};
  r.rangedValues[1] = {u"", u"1", u"99", RangeType::Odd};
  EXPECT_EQ(r.getValueText(value), u"AUSTIN");
  EXPECT_EQ(r.getValueText(house), u"100-198 [E]");
  EXPECT_EQ(r.getValueText(slash), u"1/99 [O]");
  EXPECT_EQ(r.getValueText(accent), u"1\u00e999 [O]");  // the real delimiter, not its low byte
  r.rangedValues[0].upperBound.clear();
  // With an empty upper bound and empty text, the result is empty.
  EXPECT_EQ(r.getValueText(house), u"");
  r.rangedValues[0].text = u"12A";
  // A non-empty text is returned as it stands, even though the upper bound is now empty.
  EXPECT_EQ(r.getValueText(house), u"12A");
  // An output-only field has no slot, so it throws logic_error; id 5 is past the two value slots,
  // so it throws out_of_range.
  EXPECT_THROW(r.getValueText(output), std::logic_error);
  value.setId(5);
  EXPECT_THROW(r.getValueText(value), std::out_of_range);
}

TEST(Field, MeasureValueFlags) {
  const ValueMeasure empty = Field::measureValue(u"");
  EXPECT_EQ(empty.length, 0u);
  // "A1 b" gives length 3 and 2 words; the loop below rebuilds the expected flags unit by unit,
  // the space included.
  const ValueMeasure m = Field::measureValue(u"A1 b");
  EXPECT_EQ(m.length, 3u);
  EXPECT_EQ(m.words, 2u);
  std::uint8_t any = 0, all = 0xFF;
  for (char16_t c : std::u16string(u"A1 b")) {
    any |= charFlags(c);
    all &= charFlags(c);
  }
  EXPECT_EQ(m.anyFlags, any);
  EXPECT_EQ(m.allFlags, all);
  // Only '1' is a digit, so the AND over all units has no digit bit.
  EXPECT_FALSE(m.allFlags & CharTables::kDigit);
}

// The flags every character has: a surrogate pair of a printable character is printable, a lone
// surrogate is not (so a reader checks that value's characters).
TEST(Field, MeasureValueFlagsOfPairs) {
  // The pair counts two units in the length but is classified once, as a printable letter, in both
  // masks.
  const ValueMeasure pair = Field::measureValue(u"\U00020B9F");
  EXPECT_EQ(pair.length, 2u);
  EXPECT_EQ(pair.allFlags, CharTables::kLetter | CharTables::kPrint);
  EXPECT_EQ(pair.anyFlags, CharTables::kLetter | CharTables::kPrint);
  // A lone high surrogate between two letters clears the print bit in the AND mask, and so does a
  // lone low surrogate on its own.
  EXPECT_FALSE(Field::measureValue(u"A\xD842" u"B").allFlags & CharTables::kPrint);
  EXPECT_FALSE(Field::measureValue(u"\xDF9F").allFlags & CharTables::kPrint);
  // 'A' is upper case, so the lower bit can only come from the Deseret small letter.
  EXPECT_TRUE(Field::measureValue(u"A\U00010428").anyFlags & CharTables::kLower);
}
