// A calendar date and time of day to the minute; all zero means "none".
#pragma once

#include <cstdint>
#include <ctime>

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

// The minute of calendar fields (years since 1900, months from 0).
inline DateTime dateTimeOf(const std::tm& t) {
  DateTime d;
  d.year = static_cast<std::uint32_t>(t.tm_year + 1900);
  d.month = static_cast<std::uint32_t>(t.tm_mon + 1);
  d.day = static_cast<std::uint32_t>(t.tm_mday);
  d.hour = static_cast<std::uint32_t>(t.tm_hour);
  d.minute = static_cast<std::uint32_t>(t.tm_min);
  return d;
}

}  // namespace Kavo
