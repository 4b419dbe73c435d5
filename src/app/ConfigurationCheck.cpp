/*
 * Checks a run's configuration before any data is loaded. The three loaders run in check-only mode
 * against a scratch validating sink and log into a QuietLog, whose kept lines reach the run's log
 * only when a loader fails. checkPatterns reads the patterns file once and validates it against
 * that sink's registry, returning the parsed model for the run to validate again. The free
 * functions make up the patterns stage and the expiration-date helpers.
 */
#include "app/ConfigurationCheck.h"

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "input/AddressFileLoader.h"
#include "input/AliasFileLoader.h"
#include "input/WordListFileLoader.h"
#include "log/IMasterLog.h"
#include "patterns/AddressPatterns.h"
#include "patterns/PatternValidation.h"
#include "patterns/PatternsFile.h"
#include "platform/Clock.h"

namespace Kavo {

// The log the checking loaders write to: it keeps their Error lines (the other levels are not
// even built) until the check fails and they are written to the run's log.
class ConfigurationCheck::QuietLog {
 public:
  // The Log writes through master_, which outlives it here because master_ is declared first.
  QuietLog() : master_(std::make_shared<Master>()), log_(master_, u"KAVO") {}

  Log& log() { return log_; }

  // Writes the kept lines to target, at their levels, and forgets them.
  void replayTo(Log& target) {
    // Each kept line is written again at the level it arrived with.
    for (const auto& [level, message] : master_->lines) target.CreateLogLine(level) << message;
    master_->lines.clear();
  }

 private:
  struct Master : Vessiklog::IMasterLog {
    // Reports Error as the log level, so lines below it are not built.
    int GetLevel() const override { return LogLevel::Error; }
    void Write(const std::u16string& message, int level, const Vessiklog::basic_log&, unsigned) override {
      std::u16string text = message;
      // One trailing CR LF is dropped before the line is kept, so the replay gets only the message
      // text.
      if (text.size() >= 2 && text.compare(text.size() - 2, 2, u"\r\n") == 0) text.resize(text.size() - 2);
      lines.emplace_back(level, std::move(text));
    }
    std::vector<std::pair<int, std::u16string>> lines;
  };

  std::shared_ptr<Master> master_;
  Log log_;
};

ConfigurationCheck::ConfigurationCheck(Log& log) : log_(log), quiet_(std::make_unique<QuietLog>()) {}

ConfigurationCheck::~ConfigurationCheck() = default;

bool ConfigurationCheck::checkDataFiles(const DefinitionModel& definition) {
  Log& quiet = quiet_->log();
  // The && chain stops at the first failing loader, so its Error lines are the last ones kept; -1
  // is the record limit a non-preview run passes.
  const bool sound = loadAddressFiles(definition, nonOcrCharacters_, sink_, -1, quiet, LoadMode::kCheckOnly) &&
                     loadAliasFiles(definition, sink_, -1, quiet, LoadMode::kCheckOnly) &&
                     loadWordListFiles(definition, sink_, -1, quiet, LoadMode::kCheckOnly);
  // Nothing is written on success, so a passing check leaves the run's log untouched.
  if (!sound) quiet_->replayTo(log_);
  return sound;
}

std::unique_ptr<AddressPatterns> ConfigurationCheck::checkPatterns(const std::u16string& path) {
  std::unique_ptr<AddressPatterns> model = readAddressPatterns(path);
  // The result is discarded: only a throw matters here, and the Info line goes to the quiet log,
  // which does not keep it.
  validateAddressPatterns(*model, sink_.registry(), quiet_->log());
  return model;
}

namespace {

// Being noreturn lets readAddressPatterns end after its catch block without a return statement.
[[noreturn]] void throwUnreadable(const std::exception& e) {
  throw std::runtime_error(std::string("Cannot read address patterns file - ") + e.what());
}

}  // namespace

std::unique_ptr<AddressPatterns> readAddressPatterns(const std::u16string& path) {
  try {
    return std::make_unique<AddressPatterns>(readPatternsFile(path));
  } catch (const std::exception& e) {
    throwUnreadable(e);
  }
}

std::vector<AddressPattern> validateAddressPatterns(const AddressPatterns& model, const FieldRegistry& registry,
                                                    Log& log) {
  std::vector<AddressPattern> patterns;
  try {
    patterns = validatePatterns(model, registry);
  } catch (const std::exception& e) {
    // A validation failure carries both prefixes, for example "Cannot read address patterns file -
    // Address patterns are not valid - " followed by the reason.
    throwUnreadable(std::runtime_error(std::string("Address patterns are not valid - ") + e.what()));
  }
  log.CreateLogLine(LogLevel::Info) << u"Address patterns were successfully validated";
  return patterns;
}

bool expirationHasPassed(const DateTime& expiration, std::time_t runTime) {
  // The zero date means the directory has no expiration date.
  if (expiration.isZero()) return false;
  const DateTime today = dateTimeOf(utcCalendar(runTime));
  // Compares year, month and day in that order and ignores the time of day. Equal dates are not
  // less, so the expiration day itself has not passed.
  return std::tie(expiration.year, expiration.month, expiration.day) < std::tie(today.year, today.month, today.day);
}

std::string dateText(const DateTime& date) {
  char text[40];
  // Three unsigned values need at most 10 digits each, plus two dashes and the terminator, which
  // is 33 bytes, so 40 never truncates.
  std::snprintf(text, sizeof text, "%04u-%02u-%02u", static_cast<unsigned>(date.year),
                static_cast<unsigned>(date.month), static_cast<unsigned>(date.day));
  return text;
}

}  // namespace Kavo
