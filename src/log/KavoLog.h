// The application log: one process-wide object with the front end "KAVO" through which the whole
// program logs, writing to the console and to a rotating log file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "log/ConsoleStream.h"
#include "log/LogFileStream.h"
#include "log/MasterLog.h"

namespace Kavo {

using MasterLog = Vessiklog::basic_masterlog;
using Log = Vessiklog::basic_log;
using LogLevel = Vessiklog::LogLevel;

class KavoLog {
 public:
  // The current instance; created in the machine-wide default log folder when there is none.
  // Always returns a usable log or throws.
  static std::shared_ptr<KavoLog> Instance();

  // Places the log files at directory/name ("_latest.txt", "_old.txt"); the default log name
  // (the program's name followed by "-Kavo") when name is empty. Returns true when the log now
  // writes there (also when it already did); false after a failure, which the previous log, if
  // any, reports and which leaves it in place.
  static bool ChangeLogPath(const std::u16string& directory, const std::u16string& name);

  // Sets up the log of a run: ChangeLogPath(directory, name), then the log file rotates past
  // rotationSize bytes. Returns the log now in use; empty when it could not be placed there.
  static std::shared_ptr<KavoLog> MoveTo(const std::u16string& directory, const std::u16string& name,
                                         std::uint32_t rotationSize);

  // The log file lines are being written to (the current log base followed by "_latest.txt");
  // empty while there is no log yet.
  static std::u16string CurrentLogFile();

  // Builds a log on base: console stream, file stream (rotating only past kMaxRotationSize),
  // then the header line. Use Instance, ChangeLogPath or MoveTo rather than this.
  explicit KavoLog(const std::u16string& base);

  // The front end "KAVO", following the master's threshold (Info).
  Log& log() { return log_; }

 private:
  std::shared_ptr<MasterLog> master_;
  Log log_;
  std::shared_ptr<Vessiklog::basic_logfilestream> fileStream_;
  std::shared_ptr<Vessiklog::WideConsoleStream> consoleStream_;
};

}  // namespace Kavo
