// Interface of a master log, which a log front end writes its finished lines to.
#pragma once

#include <string>

namespace Vessiklog {

class basic_log;

class IMasterLog {
 public:
  virtual ~IMasterLog() = default;
  virtual int GetLevel() const = 0;
  // Formats one line (the message already ends with CR LF) and writes it to every stream whose
  // kind is in outputs (a mask of kConsoleOutput and kFileOutput, LogLevel.h).
  virtual void Write(const std::u16string& message, int level, const basic_log& source, unsigned outputs) = 0;
};

}  // namespace Vessiklog
