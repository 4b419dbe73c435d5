// Interface of a master log, which a log front end writes its finished lines to.
#pragma once

#include <string>

namespace Vessiklog {

template <class CharT>
class basic_log;

template <class CharT>
class IMasterLog {
 public:
  virtual ~IMasterLog() = default;
  virtual int GetLevel() const = 0;
  // Formats one line (the message already ends with CR LF) and writes it to every stream.
  virtual void Write(const std::basic_string<CharT>& message, int level, const basic_log<CharT>& source) = 0;
};

}  // namespace Vessiklog
