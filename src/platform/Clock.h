// Calendar fields of a time. A run reads the clock once, when it starts, and hands that time to
// everything it stamps (the data file's DbInfo, the character match table, the settings file), so
// that they all carry the same minute and a test can pass a fixed time.
#pragma once

#include <ctime>

namespace Kavo {

// t in Coordinated Universal Time.
std::tm utcCalendar(std::time_t t);

// t in the local time zone, as the TZ environment variable gives it at the time of the call.
std::tm localCalendar(std::time_t t);

}  // namespace Kavo
