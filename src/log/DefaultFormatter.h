// Formats one log line: "MM/DD/YY HH:MM:SS.mmm ttttt [L] NAME            message".
#pragma once

#include <string>

namespace Vessiklog {

// Id of the calling thread as the log shows it.
unsigned currentThreadId();

template <class CharT>
struct DefaultFormatter {
  static std::basic_string<CharT> Format(const std::basic_string<CharT>& message, int level,
                                         const std::basic_string<CharT>& name);
};

// Builds the prefix from one clock reading: date, time with milliseconds, thread, level and
// name padded to 16 ("*" when empty), then a space.
std::u16string formatLinePrefix(int level, const std::u16string& name, unsigned threadId, long long unixMillis);

template <>
struct DefaultFormatter<char16_t> {
  static std::u16string Format(const std::u16string& message, int level, const std::u16string& name);
};

}  // namespace Vessiklog
