// Where the loaders report a data-file line that they ignore. The loop of a file holds one
// reporter and calls it once for every line it skips because of a bad value or layout; the
// default reporter writes each line to the log. Another reporter can count lines by reason or
// hold back repeats.
#pragma once

#include <cstdint>
#include <string_view>

#include "log/KavoLog.h"

namespace Kavo {

class IgnoredLineReporter {
 public:
  virtual ~IgnoredLineReporter() = default;

  // Line lineNumber (1-based, every line of the file counted) was ignored. field: the name of the
  // field whose value was refused, empty when the line as a whole was refused. reason: why, as the
  // reader gave it. Both texts are valid only during the call.
  virtual void lineIgnored(std::uint32_t lineNumber, std::string_view field, std::string_view reason) = 0;
};

// Writes each ignored line as the Warning "Line N ignored: <reason>", or "Line N ignored: Cannot
// read <field> - <reason>" when a field's value was refused.
class LogIgnoredLines final : public IgnoredLineReporter {
 public:
  explicit LogIgnoredLines(Log& log) : log_(log) {}
  void lineIgnored(std::uint32_t lineNumber, std::string_view field, std::string_view reason) override;

 private:
  Log& log_;
};

}  // namespace Kavo
