/*
 * Builds the start of each log line and appends the message. Format reads the system clock in
 * milliseconds and the calling thread's id, then passes them to formatLinePrefix. formatLinePrefix
 * does all the layout, so it can also be called with fixed values.
 */
#include "log/DefaultFormatter.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>

#include "log/LogLevel.h"
#include "platform/Text.h"

namespace Vessiklog {

unsigned currentThreadId() {
  // Because the variable is thread_local, the system call runs once per thread and later calls
  // return the stored id.
  thread_local unsigned id = static_cast<unsigned>(syscall(SYS_gettid));
  return id;
}

std::u16string formatLinePrefix(int level, const std::u16string& name, unsigned threadId, long long unixMillis) {
  std::time_t seconds = static_cast<std::time_t>(unixMillis / 1000);
  // Example: 5123 milliseconds splits into 5 seconds for localtime_r and 123 for the milliseconds
  // field.
  int millis = static_cast<int>(unixMillis % 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[64];
  // %0*x takes its width from kThreadIdDigits, so id 0x1a3 prints as 001a3; tm_year % 100 keeps
  // two year digits.
  std::snprintf(text, sizeof text, "%02d/%02d/%02d %02d:%02d:%02d.%03d %0*x [", local.tm_mon + 1, local.tm_mday,
                local.tm_year % 100, local.tm_hour, local.tm_min, local.tm_sec, millis, kThreadIdDigits, threadId);
  std::u16string prefix = Kavo::widenBytes(text);
  prefix += levelLetter(level);
  prefix += u"] ";
  prefix += name.empty() ? u"*" : name;
  // A 4-character name gets 12 padding spaces; a 20-character name gets none.
  size_t shown = name.empty() ? 1 : name.size();
  if (shown < kNameWidth) prefix.append(kNameWidth - shown, u' ');
  prefix += u' ';
  return prefix;
}

std::u16string DefaultFormatter::Format(const std::u16string& message, int level, const std::u16string& name) {
  auto now = std::chrono::system_clock::now();
  long long millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  return formatLinePrefix(level, name, currentThreadId(), millis) + message;
}

}  // namespace Vessiklog
