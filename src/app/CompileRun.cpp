#include "app/CompileRun.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <exception>
#include <iostream>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/ConfigurationCheck.h"
#include "app/RunPaths.h"
#include "companion/CharacterMatchTable.h"
#include "companion/SettingsFile.h"
#include "definition/DirectoryDefinition.h"
#include "input/AddressFileLoader.h"
#include "input/AliasFileLoader.h"
#include "input/WordListFileLoader.h"
#include "log/KavoLog.h"
#include "patterns/AddressPattern.h"
#include "platform/Clock.h"
#include "platform/FileLock.h"
#include "platform/FileSystem.h"
#include "platform/ProcessSetup.h"
#include "platform/Text.h"
#include "sinks/LoggingDbCreator.h"
#include "sinks/SqliteCreator.h"
#include "sinks/ValidatingDbCreator.h"

namespace Kavo {

namespace {

constexpr std::uint32_t kRunLogMaxSize = 104857600;  // 100 MiB

enum class RunMode { Compile, Validate, Preview };

// One run of the program after the command line was accepted and the log placed.
class CompileRun {
 public:
  CompileRun(const CommandLineOptions& options, Log& log)
      : options_(options),
        log_(log),
        paths_(RunPaths::fromDefinition(options.definitionPath)),
        mode_(options.validate ? RunMode::Validate : options.preview ? RunMode::Preview : RunMode::Compile),
        recordLimit_(options.preview ? options.previewCount : -1),
        runTime_(std::time(nullptr)) {}

  int run() {
    try {
      return runStages();
    } catch (const std::exception& e) {
      log_.CreateLogLine(LogLevel::Error) << u"Fatal error: " << e.what();
    }
    // Releasing the sink removes the database writer's temporary file; nothing is ever written
    // under the data file's final name before the commit succeeded, so nothing else is deleted.
    sink_.reset();
    return 1;
  }

 private:
  const char16_t* modeWord() const {
    switch (mode_) {
      case RunMode::Validate: return u"validated";
      case RunMode::Preview: return u"previewed";
      default: return u"compiled";
    }
  }

  int runStages() {
    DirectoryDefinition definition(options_.definitionPath, log_);
    if (expirationHasPassed(definition.expirationDate(), runTime_))
      log_.CreateLogLine(LogLevel::Warning) << "Expiration date " << dateText(definition.expirationDate())
                                            << " of the directory data has already passed";
    checkConfiguration(definition.model());
    if (!createSink(definition)) return 1;
    log_.CreateLogLine(LogLevel::Info) << u"Directory data will be " << modeWord() << u" using definition file "
                                       << options_.definitionPath;
    const DefinitionModel& model = definition.model();
    if (!loadAddressFiles(model, nonOcrCharacters_, *sink_, recordLimit_, log_) ||
        !loadAliasFiles(model, *sink_, recordLimit_, log_) || !loadWordListFiles(model, *sink_, recordLimit_, log_))
      throw std::runtime_error("Directory data could not be " + toNarrow(modeWord()));
    log_.CreateLogLine(LogLevel::Info) << u"Directory data were successfully " << modeWord();

    bool tablePresent = writeCharacterMatchTable(definition);
    if (!options_.patternsPath.empty()) {
      std::vector<AddressPattern> patterns = readPatterns();
      if (mode_ == RunMode::Compile) createIndexes(patterns);
    }
    // Commit before the settings file is written, so that it never names a data file that a
    // failed commit did not produce.
    sink_->finish();
    sink_.reset();
    if (mode_ == RunMode::Compile) writeSettingsFile(tablePresent);
    return 0;
  }

  // Everything that needs no data, before the sink exists: a configuration error then fails the
  // run at once, and leaves the data file, its backup and the companion files as they were.
  void checkConfiguration(const DefinitionModel& model) {
    ConfigurationCheck check(log_);
    if (!check.checkDataFiles(model)) throw std::runtime_error("Directory data could not be " + toNarrow(modeWord()));
    if (!options_.patternsPath.empty()) patterns_ = check.checkPatterns(options_.patternsPath);
  }

  // Chooses the sink of the mode; in compile mode first moves an existing data file aside.
  // Returns false after "Cannot rename existing file".
  bool createSink(const DirectoryDefinition& definition) {
    if (mode_ == RunMode::Validate) {
      sink_ = std::make_shared<ValidatingDbCreator>(aliasedFieldNames(definition.model()));
      return true;
    }
    if (mode_ == RunMode::Preview) {
      sink_ = std::make_shared<LoggingDbCreator>(log_);
      return true;
    }
    lockOutput();
    if (fileExists(paths_.outputPath)) {
      log_.CreateLogLine(LogLevel::Warning) << u"Existing file " << paths_.outputPath << u" will be renamed "
                                            << paths_.oldOutputPath;
      bool moved = false;
      try {
        moved = (!fileExists(paths_.oldOutputPath) || removeFile(paths_.oldOutputPath)) &&
                renameReplacing(paths_.outputPath, paths_.oldOutputPath);
      } catch (const std::exception&) {
        moved = false;
      }
      if (!moved) {
        log_.CreateLogLine(LogLevel::Error) << u"Cannot rename existing file";
        return false;
      }
    }
    DbInfo info;
    info.fileName = toNativePath(paths_.outputPath);
    info.dataName = definition.name();
    info.dataVersion = definition.version();
    info.expireDateTime = definition.expirationDate();
    info.compileDateTime = dateTimeOf(utcCalendar(runTime_));
    sink_ = std::make_shared<SqliteCreator>(info, options_.password, log_);
    return true;
  }

  // Holds "<data file>.lock" for the rest of the run, so that a second compile of the same data
  // file fails before it touches the data file, its backup or this run's temporary file.
  // Where no lock file can be made because the folder is not writable, the data file cannot be
  // written either: the run goes on and fails there with the writer's own reason. Any other
  // failure (a file system without locks, say) is a warning: the compile itself can still succeed.
  void lockOutput() {
    const std::u16string lockPath = paths_.outputPath + u".lock";
    lock_ = std::make_unique<FileLock>(lockPath);
    if (lock_->state() == FileLock::State::HeldElsewhere) {
      throw std::runtime_error("Directory data file " + toNarrow(paths_.outputPath) +
                               " is being compiled by another run");
    }
    const int error = lock_->error();
    if (lock_->state() == FileLock::State::Unavailable && error != EACCES && error != EROFS && error != EPERM) {
      log_.CreateLogLine(LogLevel::Warning) << u"Cannot lock " << lockPath << u" - " << std::strerror(error);
    }
  }

  // Writes the table in compile mode when none exists; an existing table is never rewritten.
  // Returns whether a table counts as present.
  bool writeCharacterMatchTable(const DirectoryDefinition& definition) {
    if (fileExists(paths_.charMatchTablePath)) return true;
    if (mode_ != RunMode::Compile) return false;
    if (WriteCharacterMatchTable(nonOcrCharacters_, paths_.charMatchTablePath, options_.definitionPath,
                                 definition.name(), definition.version(), runTime_, log_))
      return true;
    log_.CreateLogLine(LogLevel::Warning) << u"Cannot create character match table";
    return false;
  }

  std::vector<AddressPattern> readPatterns() {
    log_.CreateLogLine(LogLevel::Info) << u"Address patterns file " << options_.patternsPath
                                       << u" will be validated using directory data";
    return validateAddressPatterns(*patterns_, sink_->registry(), log_);
  }

  void createIndexes(const std::vector<AddressPattern>& patterns) {
    try {
      log_.CreateLogLine(LogLevel::Info) << u"Creating indexes for address records table";
      sink_->createIndexes(patterns);
      log_.CreateLogLine(LogLevel::Info) << u"Indexes created";
    } catch (const std::exception& e) {
      throw std::runtime_error(std::string("Cannot create indexes - ") + e.what());
    }
  }

  void writeSettingsFile(bool tablePresent) {
    try {
      if (fileExists(paths_.settingsPath)) return;
      WriteSettingsFile(paths_.settingsPath, fileNamePart(paths_.outputPath), fileNamePart(options_.patternsPath),
                        tablePresent ? fileNamePart(paths_.charMatchTablePath) : std::u16string(), runTime_);
      log_.CreateLogLine(LogLevel::Info) << u"Created settings file " << paths_.settingsPath;
    } catch (const std::exception& e) {
      log_.CreateLogLine(LogLevel::Warning) << u"Cannot create settings file - " << e.what();
    }
  }

  const CommandLineOptions& options_;
  Log& log_;
  RunPaths paths_;
  RunMode mode_;
  std::int32_t recordLimit_;
  // The code units of the accepted address values that an OCR front end may not produce: filled
  // by the address loader, written to the character match table.
  std::set<char32_t> nonOcrCharacters_;
  std::time_t runTime_;  // the clock, read once: every file of the run carries this time
  std::unique_ptr<FileLock> lock_;  // declared before the sink: released after it
  std::shared_ptr<DbCreator> sink_;
  // The patterns as the configuration check read and parsed them; validated again against the
  // sink's fields once the data are loaded.
  std::unique_ptr<AddressPatterns> patterns_;
};

}  // namespace

int runCompiler(int argc, char** argv) {
  prepareProcess();
  CommandLineOptions options;
  if (!ParseCommandLine(argc, argv, options, std::cout)) return 1;
  RunPaths paths = RunPaths::fromDefinition(options.definitionPath);
  std::shared_ptr<KavoLog> log = KavoLog::MoveTo(paths.logDirectory, u"TamsicLog", kRunLogMaxSize);
  if (!log) {
    std::cerr << "Cannot create log file in " << toNarrow(paths.logDirectory) << std::endl;
    return 1;
  }
  return CompileRun(options, log->log()).run();
}

}  // namespace Kavo
