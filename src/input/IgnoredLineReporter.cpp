#include "input/IgnoredLineReporter.h"

namespace Kavo {

void LogIgnoredLines::lineIgnored(std::uint32_t lineNumber, std::string_view field, std::string_view reason) {
  auto line = log_.CreateLogLine(LogLevel::Warning);
  line << "Line " << lineNumber << " ignored: ";
  if (!field.empty()) line << "Cannot read " << field << " - ";
  line << reason;
}

}  // namespace Kavo
