#include "input/RangeTypeReader.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Kavo;

namespace {

std::string what(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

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
    EXPECT_EQ(what([&] { FixedRangeTypeReader(c.even, c.odd, c.both, fixed, 1); }), c.error);
    EXPECT_EQ(what([&] { DelimitedRangeTypeReader(c.even, c.odd, c.both, delimited, 1); }), c.error);
  }
  EXPECT_EQ(what([&] { DelimitedRangeTypeReader(u'E', u'O', u'B', delimited, 0); }), "Position cannot be 0");
  EXPECT_THROW(DelimitedRangeTypeReader(u'E', u'O', u'B', delimited, 0), std::out_of_range);
  // Column 0 is accepted when built and fails on every line.
  FixedRangeTypeReader zero(u'E', u'O', u'B', fixed, 0);
  fixed->setLine(u"E");
  EXPECT_EQ(what([&] { zero.readRangeType(); }), "0 is not a valid column number");
}

TEST(RangeTypeReader, ColumnToType) {
  struct Case {
    const char16_t* column;
    RangeType type;
    const char* error;
  } cases[] = {
      {u"E", RangeType::Even, ""},     {u"O", RangeType::Odd, ""},
      {u"B", RangeType::Both, ""},     {u"", RangeType::Both, ""},
      {u"  ", RangeType::Both, ""},    {u"EVEN", RangeType::Even, ""},
      {u" O ", RangeType::Odd, ""},    {u"e", RangeType::Both, "\"e\" is not a valid range type"},
      {u"X", RangeType::Both, "\"X\" is not a valid range type"},
  };
  auto line = std::make_shared<DelimitedCadLineReader>('|');
  DelimitedRangeTypeReader reader(u'E', u'O', u'B', line, 2);
  for (const Case& c : cases) {
    line->setLine(std::u16string(u"1|") + c.column);
    if (*c.error) {
      EXPECT_EQ(what([&] { reader.readRangeType(); }), c.error);
      EXPECT_THROW(reader.readRangeType(), std::invalid_argument);
    } else {
      EXPECT_EQ(reader.readRangeType(), c.type);
    }
  }
  // A space means Both whatever the both character is.
  RangeTypeReader&& digits = DelimitedRangeTypeReader(u'2', u'1', u'0', line, 2);
  EXPECT_EQ(digits.rangeTypeOf(u' '), RangeType::Both);
  EXPECT_EQ(digits.rangeTypeOf(u'0'), RangeType::Both);
  EXPECT_EQ(digits.rangeTypeOf(u'2'), RangeType::Even);
}

TEST(RangeTypeReader, FixedReadsOneColumn) {
  auto line = std::make_shared<FixedCadLineReader>();
  FixedRangeTypeReader reader(u'E', u'O', u'B', line, 3);
  line->setLine(u"12O");
  EXPECT_EQ(reader.readRangeType(), RangeType::Odd);
  line->setLine(u"12 ");
  EXPECT_EQ(reader.readRangeType(), RangeType::Both);
  line->setLine(u"12");
  EXPECT_EQ(what([&] { reader.readRangeType(); }), "Value of beginCol is greater than line length");
}

}  // namespace
