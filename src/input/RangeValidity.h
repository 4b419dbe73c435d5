// Whether the lower bound of a ranged value lies at or before its upper bound. Understands plain
// numbers, letters, numbers with a decimal comma and up to three decimals, and bounds that agree
// except in one trailing or leading run (10A-10F, A10-A20, 12B3-12D3, 1/2-3/2).
#pragma once

#include <string_view>

namespace Kavo {

// The numeric values of the range types (Even "E", Odd "O", Both "B").
inline constexpr int kRangeTypeEven = 0;
inline constexpr int kRangeTypeOdd = 1;
inline constexpr int kRangeTypeBoth = 2;

// lower and upper are the stored forms of the bounds; rangeType is the value's range type as one
// of the numbers above. Letter ranges are valid only for kRangeTypeBoth; numbers are not tested
// for parity. Never throws.
bool isValidRange(std::u16string_view lower, std::u16string_view upper, int rangeType);

}  // namespace Kavo
