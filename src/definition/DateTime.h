// A calendar date and time of day to the minute; all zero means "none".
#pragma once

#include <cstdint>

namespace Kavo {

struct DateTime {
  std::uint32_t year = 0;
  std::uint32_t month = 0;
  std::uint32_t day = 0;
  std::uint32_t hour = 0;
  std::uint32_t minute = 0;

  bool isZero() const { return year == 0 && month == 0 && day == 0 && hour == 0 && minute == 0; }
  bool operator==(const DateTime&) const = default;
};

}  // namespace Kavo
