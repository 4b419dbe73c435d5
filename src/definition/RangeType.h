// Parity of the numbers a ranged value covers, its letter, and the value of one ranged field in a
// record.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace Kavo {

enum class RangeType { Even = 0, Odd = 1, Both = 2 };

// The letter of a range type, the text form that value texts and the data file's _RangeType
// columns show: "E", "O" or "B". Throws std::invalid_argument "Unknown range type value" for a
// value outside the enumeration.
inline std::u16string_view rangeTypeLetter(RangeType type) {
  switch (type) {
    case RangeType::Even: return u"E";
    case RangeType::Odd: return u"O";
    case RangeType::Both: return u"B";
  }
  throw std::invalid_argument("Unknown range type value");
}

struct RangedValue {
  std::u16string text;  // when not empty, the complete value text, used unchanged
  std::u16string lowerBound;
  std::u16string upperBound;
  RangeType rangeType = RangeType::Both;
};

}  // namespace Kavo
