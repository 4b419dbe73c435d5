// Sets the TZ environment variable for the lifetime of the object and restores it afterwards.
// Use POSIX zone strings (e.g. "KST-9") so no time-zone database is needed.
#pragma once

#include <cstdlib>
#include <ctime>
#include <string>

namespace KavoTest {

class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) {
      saved_ = old;
      hadOld_ = true;
    }
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (hadOld_)
      setenv("TZ", saved_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::string saved_;
  bool hadOld_ = false;
};

}  // namespace KavoTest
