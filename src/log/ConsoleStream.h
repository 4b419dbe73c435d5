// Log output to the console: each flushed line is written to standard output as UTF-8.
#pragma once

#include "log/LogStream.h"

namespace Vessiklog {

class WideConsoleStream : public LogStream {
 public:
  ~WideConsoleStream() override { flush(); }
  void write(const std::u16string& text) override { pending_ += text; }
  void flush() override;

 private:
  std::u16string pending_;
};

}  // namespace Vessiklog
