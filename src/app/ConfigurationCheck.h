// The check of a run's configuration, made before the first data line is read, so that a run that
// will fail on its configuration fails at once instead of after minutes of loading.
//
// It covers everything that needs no data: every data file of the definition (it exists and
// opens as a readable file, its encoding applies, its element's attributes and its field readers
// are sound), the field rules across the address files, the alias and word-list field names,
// and the patterns file, read, parsed and validated against the fields the definition declares.
// It runs the loaders in their check-only mode on a scratch validating sink, and the patterns
// stage against that sink's fields, so the checks and their messages are the ones of the run.
//
//   ConfigurationCheck check(log);
//   if (!check.checkDataFiles(definition)) throw ...;  // the loaders' Error lines are logged
//   auto patterns = check.checkPatterns(patternsPath);  // throws as the patterns stage does
#pragma once

#include <ctime>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "definition/DateTime.h"
#include "definition/DefinitionModel.h"
#include "definition/FieldRegistry.h"
#include "log/KavoLog.h"
#include "patterns/AddressPattern.h"
#include "patterns/AddressPatterns.h"
#include "sinks/ValidatingDbCreator.h"

namespace Kavo {

class ConfigurationCheck {
 public:
  // log: where the Error lines of a failed check go. A check that passes logs nothing.
  explicit ConfigurationCheck(Log& log);
  ~ConfigurationCheck();
  ConfigurationCheck(const ConfigurationCheck&) = delete;
  ConfigurationCheck& operator=(const ConfigurationCheck&) = delete;

  // Runs the address, alias and word-list loaders, in this order, in check-only mode: no data
  // line is read. False after the Error lines that the failing loader logs were written to log.
  bool checkDataFiles(const DefinitionModel& definition);

  // Reads, parses and validates the patterns file against the fields of the checked data files
  // (those the address files declare and the word-list fields). Throws what readAddressPatterns
  // and validateAddressPatterns throw; logs nothing. Returns the parsed patterns, so that the run
  // validates against its own fields the very text that was checked, without reading it again.
  std::unique_ptr<AddressPatterns> checkPatterns(const std::u16string& path);

 private:
  class QuietLog;

  Log& log_;
  std::unique_ptr<QuietLog> quiet_;
  ValidatingDbCreator sink_;             // takes the fields only
  std::set<char32_t> nonOcrCharacters_;  // stays empty: no value is read
};

// The patterns stage of a run in two steps. readAddressPatterns reads the patterns file and builds
// the pattern model; validateAddressPatterns validates it against registry and logs Info "Address
// patterns were successfully validated". Both throw std::runtime_error "Cannot read address
// patterns file - " + reason, where the reason of a validation failure reads "Address patterns
// are not valid - " + reason.
std::unique_ptr<AddressPatterns> readAddressPatterns(const std::u16string& path);
std::vector<AddressPattern> validateAddressPatterns(const AddressPatterns& model, const FieldRegistry& registry,
                                                    Log& log);

// Whether a directory's expiration date lies before the UTC date of runTime. Never for the zero
// date (no expiration date); the day of expiration itself has not passed.
bool expirationHasPassed(const DateTime& expiration, std::time_t runTime);

// The date part as "yyyy-mm-dd" (at least four, two and two digits).
std::string dateText(const DateTime& date);

}  // namespace Kavo
