#include "platform/Clock.h"

namespace Kavo {

std::tm utcCalendar(std::time_t t) {
  std::tm utc{};
  gmtime_r(&t, &utc);
  return utc;
}

std::tm localCalendar(std::time_t t) {
  tzset();  // localtime_r need not read a TZ that changed since the last tzset
  std::tm local{};
  localtime_r(&t, &local);
  return local;
}

}  // namespace Kavo
