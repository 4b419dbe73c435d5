// An output of the log: receives whole formatted lines as UTF-16 and stores them as UTF-8.
#pragma once

#include <string>

namespace Vessiklog {

class LogStream {
 public:
  virtual ~LogStream() = default;
  // Appends text; write errors are not reported (later lines to a failed stream are lost).
  virtual void write(const std::u16string& text) = 0;
  virtual void flush() = 0;
};

}  // namespace Vessiklog
