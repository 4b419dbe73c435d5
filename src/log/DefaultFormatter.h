// Formats one log line: "MM/DD/YY HH:MM:SS.mmm ttttt [L] NAME            message".
#pragma once

#include <cstddef>
#include <string>

namespace Vessiklog {

// Id of the calling thread as the log shows it.
unsigned currentThreadId();

// Width of the name column; a longer name is written whole and shifts the message right.
inline constexpr std::size_t kNameWidth = 16;
// Fewest hexadecimal digits of the thread id (zero-padded).
inline constexpr int kThreadIdDigits = 5;

// Builds the prefix from one clock reading: date, time with milliseconds, thread, level and
// name padded to kNameWidth ("*" when empty), then a space.
std::u16string formatLinePrefix(int level, const std::u16string& name, unsigned threadId, long long unixMillis);

struct DefaultFormatter {
  // The prefix for now and the calling thread, followed by the message.
  static std::u16string Format(const std::u16string& message, int level, const std::u16string& name);
};

}  // namespace Vessiklog
