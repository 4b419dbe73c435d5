// Whether the lower bound of a ranged value lies at or before its upper bound. Understands plain
// numbers, letters, numbers with a decimal comma and up to three decimals, and bounds that agree
// except in one trailing or leading run (10A-10F, A10-A20, 12B3-12D3, 1/2-3/2).
#pragma once

#include <string_view>

#include "definition/RangeType.h"

namespace Kavo {

// lower and upper are the stored forms of the bounds; rangeType is the value's range type.
// Letter ranges are valid only for RangeType::Both; numbers are not tested for parity. Never
// throws.
bool isValidRange(std::u16string_view lower, std::u16string_view upper, RangeType rangeType);

}  // namespace Kavo
