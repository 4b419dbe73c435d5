#include "input/RangeValidity.h"

#include <gtest/gtest.h>

namespace {

constexpr Kavo::RangeType E = Kavo::RangeType::Even, O = Kavo::RangeType::Odd, B = Kavo::RangeType::Both;

struct RangeCase {
  const char16_t* lower;
  const char16_t* upper;
  Kavo::RangeType type;
  bool valid;
};

TEST(RangeValidity, Cases) {
  const RangeCase cases[] = {
      // plain numbers, any type, no parity test
      {u"100", u"198", E, true},
      {u"100", u"198", O, true},
      {u"100", u"198", B, true},
      {u"198", u"100", B, false},
      {u"007", u"7", B, true},
      {u"5", u"5", E, true},
      {u"1", u"2147483647", B, true},
      {u"1", u"2147483648", B, false},       // beyond 32 bits
      {u"2147483648", u"2147483649", B, false},
      {u"\u00B2", u"9", B, false},           // superscript two is a digit but cannot be read
      {u"", u"1", B, false},
      {u"1", u"", B, false},
      // digits against non-digits
      {u"10", u"10A", B, false},
      {u"A", u"10", B, false},
      {u"10A", u"B", B, false},
      // letters
      {u"A", u"F", B, true},
      {u"AB", u"AD", B, true},
      {u"AA", u"BB", B, false},
      {u"B", u"A", B, false},
      {u"A", u"F", E, false},
      // a surrogate pair is one character of its code point's class (Deseret capitals are letters,
      // Osmanya digits are digits but not numbers); a lone surrogate is a symbol
      {u"\U00010400", u"\U00010403", B, true},
      {u"\U00010403", u"\U00010400", B, false},
      {u"A\U00010400", u"A\U00010401", B, true},
      {u"\U00010400", u"\U00010400A", B, false},        // not the same number of letters
      {u"\U00010400A", u"\U00010400B", B, true},
      {u"Z", u"\U00010400", B, true},                  // one letter each, rising by code point
      {u"10\U00010400", u"10\U00010402", B, true},     // trailing letters, equal heads
      {u"\U00020B9F1", u"\U00020B9F3", B, true},       // trailing digits, equal heads
      {u"\U000104A1", u"\U000104A3", B, false},        // only digits, not readable as numbers
      {u"1\xD801", u"3\xD801", B, true},              // equal trailing symbols, then numbers
      {u"A", u"F", O, false},
      {u"A", u"AB", B, false},
      {u"\u00C4", u"\u00D6", B, true},
      {u"BA", u"CA", B, true},
      // decimal comma
      {u"12,5", u"12,50", B, true},
      {u"12,9", u"13,1", B, true},
      {u"12,5", u"12,45", B, false},
      {u"12,5", u"12,5000", B, false},
      {u"12,", u"13,1", B, false},
      {u",5", u"13,1", B, false},
      {u"13,1", u"12,9", B, false},
      {u"12,5", u"12,5", E, true},
      {u"1,2,3", u"1,2,4", B, false},
      // mixed bounds
      {u"10A", u"10F", B, true},
      {u"10A", u"10F", E, false},
      {u"10F", u"10A", B, false},
      {u"A10", u"A20", B, true},
      {u"A20", u"A10", B, false},
      {u"A10", u"B20", B, false},
      {u"12B3", u"12D3", B, true},
      {u"12B3", u"12D3", O, false},
      {u"1/2", u"3/2", B, true},
      {u"3/2", u"1/2", B, false},
      {u"1/2", u"3/4", B, false},
      {u"10-", u"20-", B, true},
      {u"10-", u"20/", B, false},
      {u"10-", u"20A", B, false},
      {u"-", u"-", B, false},                // equal symbol runs leave empty bounds
      {u"10 A", u"10 C", B, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Kavo::isValidRange(c.lower, c.upper, c.type), c.valid)
        << "type " << static_cast<int>(c.type) << " case " << (&c - cases);
}

}  // namespace
