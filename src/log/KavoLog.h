// The application log: one process-wide object with the front end "KAVO" through which the whole
// program logs, writing to the console and to a rotating log file.
#pragma once

#include <memory>
#include <string>

#include "log/ConsoleStream.h"
#include "log/LogFileStream.h"
#include "log/MasterLog.h"

namespace Kavo {

using MasterLog = Vessiklog::basic_masterlog<char16_t, Vessiklog::DefaultFormatter<char16_t>>;
using Log = Vessiklog::basic_log<char16_t>;
using LogLevel = Vessiklog::LogLevel;

// Creates the file stream on base + suffixes and adds it to the master with rotation as its
// after-write action.
std::shared_ptr<Vessiklog::basic_logfilestream<char16_t>> AddFileStream(MasterLog& master, const std::u16string& base,
                                                                          std::uint32_t maxSize, bool writeSeparator,
                                                                          const std::u16string& latestSuffix,
                                                                          const std::u16string& oldSuffix);

// The executable's file name without extension followed by "-Kavo"; "Kavo" when unknown.
std::u16string DefaultLogName();

class KavoLog {
 public:
  // The current instance; created in the machine-wide default log folder when there is none.
  // Always returns a usable log or throws.
  static std::shared_ptr<KavoLog> Instance();

  // Places the log files at directory/name ("_latest.txt", "_old.txt"); the default log name
  // when name is empty. Returns true when the log now writes there (also when it already did);
  // false after a failure, which leaves the previous log in place.
  static bool ChangeLogPath(const std::u16string& directory, const std::u16string& name);

  // Builds a log on base: console stream, file stream, then the header line.
  explicit KavoLog(const std::u16string& base);

  std::shared_ptr<MasterLog> master;
  Log log;
  std::shared_ptr<Vessiklog::basic_logfilestream<char16_t>> fileStream;
  std::shared_ptr<Vessiklog::WideConsoleStream> consoleStream;
};

}  // namespace Kavo
