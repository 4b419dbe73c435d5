// Parity of the numbers a ranged value covers, and the value of one ranged field in a record.
#pragma once

#include <string>

namespace Kavo {

enum class RangeType { Even = 0, Odd = 1, Both = 2 };

// "E", "O" or "B".
inline char16_t rangeTypeLetter(RangeType type) {
  switch (type) {
    case RangeType::Even: return u'E';
    case RangeType::Odd: return u'O';
    default: return u'B';
  }
}

struct RangedValue {
  std::u16string text;  // when not empty, the complete value text, used unchanged
  std::u16string lowerBound;
  std::u16string upperBound;
  RangeType rangeType = RangeType::Both;
};

}  // namespace Kavo
