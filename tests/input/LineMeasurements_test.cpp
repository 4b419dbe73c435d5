// Staging a line's statistics and non-OCR characters until the line is accepted.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "input/CharRules.h"
#include "input/LineMeasurements.h"

using namespace Kavo;

namespace {

Field valueField(const char* name) { return Field(name, {}); }

std::string stats(const Field& f) {
  return std::to_string(f.minLength()) + "," + std::to_string(f.maxLength()) + "," + std::to_string(f.minWords()) +
         "," + std::to_string(f.maxWords()) + "," + std::to_string(f.hasDigit()) + std::to_string(f.hasUpper()) +
         std::to_string(f.hasLower()) + std::to_string(f.hasPunct());
}

}  // namespace

// A committed line gives exactly what folding its values in directly gives; a discarded one
// leaves fields and set as they were.
TEST(LineMeasurements, CommitMatchesDirectFoldingAndDiscardChangesNothing) {
  Field street = valueField("STREET"), house("HOUSE", {.isRanged = true, .rangeDelimiter = '-'});
  LineMeasurements staged({&street, &house});
  std::set<char32_t> nonOcr;

  EXPECT_EQ(staged.stageValue(0, u"CAF\u00c9 ST"), nullptr);
  EXPECT_EQ(staged.stageRange(1, u"12", u"1998"), nullptr);
  EXPECT_EQ(stats(street), stats(valueField("X")));  // nothing before the commit
  staged.commit(nonOcr);

  Field expectStreet = valueField("STREET"), expectHouse("HOUSE", {.isRanged = true, .rangeDelimiter = '-'});
  std::set<char32_t> expectNonOcr;
  checkValueCharacters(u"CAF\u00c9 ST", expectNonOcr);
  expectStreet.updateStatistics(u"CAF\u00c9 ST");
  expectHouse.updateStatistics(u"12");
  expectHouse.updateMaxLength(u"1998");
  EXPECT_EQ(stats(street), stats(expectStreet));
  EXPECT_EQ(stats(house), stats(expectHouse));
  EXPECT_EQ(house.maxLength(), 4u);
  EXPECT_EQ(nonOcr, expectNonOcr);

  EXPECT_EQ(staged.stageValue(0, u"\u00d8STER GADE 17."), nullptr);
  EXPECT_EQ(staged.stageRange(1, u"1", u"99999"), nullptr);
  staged.discard();
  staged.commit(nonOcr);  // nothing left to commit
  EXPECT_EQ(stats(street), stats(expectStreet));
  EXPECT_EQ(stats(house), stats(expectHouse));
  EXPECT_EQ(nonOcr, expectNonOcr);
}

// A refused unit is the returned reason, naming the first unprintable unit; the non-OCR units
// before it, in the same value or in earlier values of the line, go with the discarded line.
TEST(LineMeasurements, UnprintableCharacterLeavesNothingBehind) {
  Field city = valueField("CITY"), note = valueField("NOTE");
  Field house("HOUSE", {.isRanged = true});
  LineMeasurements staged({&city, &note, &house});
  std::set<char32_t> nonOcr;
  EXPECT_EQ(staged.stageValue(0, u"K\u00d8GE"), nullptr);
  EXPECT_STREQ(staged.stageValue(1, u"$\u00e9\tX\x01"), "Field contains unprintable character 0x0009");
  staged.discard();
  EXPECT_EQ(staged.stageValue(0, u"PARIS"), nullptr);
  EXPECT_STREQ(staged.stageRange(2, u"1", u"9\x01"), "Field contains unprintable character 0x0001");
  staged.discard();
  EXPECT_STREQ(staged.stageRange(2, u"\u2028", u"9"), "Field contains unprintable character 0x2028");
  staged.discard();
  staged.commit(nonOcr);
  EXPECT_TRUE(nonOcr.empty());
  EXPECT_EQ(stats(city), stats(valueField("X")));
  EXPECT_EQ(house.maxLength(), 0u);
}

// A surrogate pair is one non-OCR character, committed as its code point; a lone surrogate is the
// reason naming its unit.
TEST(LineMeasurements, CharactersAboveTheBmp) {
  Field city = valueField("CITY");
  Field house("HOUSE", {.isRanged = true});
  LineMeasurements staged({&city, &house});
  std::set<char32_t> nonOcr;
  EXPECT_EQ(staged.stageValue(0, u"\U00020B9F\u5C71"), nullptr);
  EXPECT_EQ(staged.stageRange(1, u"1\U00010400", u"1\U00010401"), nullptr);
  staged.commit(nonOcr);
  EXPECT_EQ(nonOcr, (std::set<char32_t>{0x5C71, 0x10400, 0x10401, 0x20B9F}));
  EXPECT_EQ(city.maxLength(), 3u);
  EXPECT_TRUE(house.hasUpper());
  EXPECT_STREQ(staged.stageValue(0, u"\U00020B9F\xD842"), "Field contains unprintable character 0xd842");
  staged.discard();
}

// A value equal to the slot's last committed value is not looked at again; a value of a discarded
// line is measured again when an accepted line brings it.
TEST(LineMeasurements, RepeatedValues) {
  Field city = valueField("CITY");
  LineMeasurements staged({&city});
  std::set<char32_t> nonOcr;
  EXPECT_EQ(staged.stageValue(0, u"\u00c5BY"), nullptr);
  staged.discard();
  EXPECT_EQ(staged.stageValue(0, u"\u00c5BY"), nullptr);
  staged.commit(nonOcr);
  EXPECT_EQ(nonOcr, std::set<char32_t>{0xC5});
  EXPECT_EQ(city.maxLength(), 3u);

  EXPECT_EQ(staged.stageValue(0, u"\u00c5BY"), nullptr);  // the committed value: not looked at again
  nonOcr.clear();
  staged.commit(nonOcr);
  EXPECT_TRUE(nonOcr.empty());
  EXPECT_EQ(staged.stageValue(0, u"LYON"), nullptr);
  staged.commit(nonOcr);
  EXPECT_EQ(staged.stageValue(0, u"\u00c5BY"), nullptr);  // no longer the last committed value: measured again
  staged.commit(nonOcr);
  EXPECT_EQ(nonOcr, std::set<char32_t>{0xC5});
  EXPECT_EQ(city.minLength(), 3u);
  EXPECT_EQ(city.maxLength(), 4u);
}
