// Where the loaders report a data-file line that they ignore, and the summary of a file's ignored
// lines. The loop of a file holds one reporter and calls it once for every line it skips because
// of a bad value or layout; the default reporter writes each line to the log, the first
// kConsoleLines of a file to the console too. The loop also keeps an IgnoredLineTally, which
// counts the lines by reason and writes one summary line per reason when the file is done.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "log/KavoLog.h"

namespace Kavo {

class IgnoredLineReporter {
 public:
  virtual ~IgnoredLineReporter() = default;

  // Line lineNumber (1-based, every line of the file counted) was ignored. field: the name of the
  // field whose value was refused, empty when the line as a whole was refused. reason: why, as the
  // reader gave it. Both texts are valid only during the call.
  virtual void lineIgnored(std::uint32_t lineNumber, std::string_view field, std::string_view reason) = 0;

  // The aliases of alias line lineNumber were ignored because the sink knows no value canonical
  // of field. Not reported unless a reporter overrides it.
  virtual void aliasesIgnored(std::uint32_t /*lineNumber*/, std::u16string_view /*canonical*/,
                              std::string_view /*field*/) {}

  // Line lineNumber is read on although something is wrong with it (a delimited line with another
  // number of columns than the first). Not reported unless a reporter overrides it.
  virtual void lineWarning(std::uint32_t /*lineNumber*/, std::string_view /*warning*/) {}
};

// Writes each ignored line as the Warning "Line N ignored: <reason>", or "Line N ignored: Cannot
// read <field> - <reason>" when a field's value was refused, and each line of ignored aliases as
// "Aliases on line N ignored: "<canonical>" does not exist as value for field <field>", and each
// line warning as "Line N: <warning>". The first kConsoleLines of them go to the console and the
// log file; after them one console line says that the rest are in the log file (named), and the
// rest go to the log file only.
class LogIgnoredLines final : public IgnoredLineReporter {
 public:
  static constexpr std::uint32_t kConsoleLines = 100;

  explicit LogIgnoredLines(Log& log) : log_(log) {}
  void lineIgnored(std::uint32_t lineNumber, std::string_view field, std::string_view reason) override;
  void aliasesIgnored(std::uint32_t lineNumber, std::u16string_view canonical, std::string_view field) override;
  void lineWarning(std::uint32_t lineNumber, std::string_view warning) override;

 private:
  // The outputs of the next line; writes the console notice when the console is full.
  unsigned nextOutputs();

  Log& log_;
  std::uint32_t lines_ = 0;  // lines reported so far
};

// Extra advice for the summary of a reason: the text to append to it (starting with " - "), or
// empty. Called once per reason when the summary is written.
using ReasonHint = std::string_view (*)(std::string_view reason);

// The hint for a fixed-width address file read without allowShortLines: a line too short for its
// columns could have been read with the missing columns as blanks.
std::string_view allowShortLinesHint(std::string_view reason);

// Counts a file's ignored lines by reason, in order of first appearance, and writes the summary:
//   "21,703 lines ignored: Cannot read DETAIL - <reason> (first: line 1)"   one per reason
//   "3 lines' aliases ignored: canonical value does not exist as value for field CITY (first: line 4)"
//   "904 lines read with a warning: <warning> (first: line 3)"             one per warning
//   "More than half of the data lines of <path> were ignored (21,703 of 21,704)"
// all Warnings. Reasons repeat, so only the first line of each reason allocates; past kMaxReasons
// distinct reasons the rest are counted together as "other reasons".
class IgnoredLineTally {
 public:
  static constexpr std::size_t kMaxReasons = 32;

  void lineIgnored(std::uint32_t lineNumber, std::string_view field, std::string_view reason) {
    count(Kind::kLine, lineNumber, field, reason);
  }
  void aliasesIgnored(std::uint32_t lineNumber, std::string_view field) {
    count(Kind::kAliases, lineNumber, field, {});
  }
  // A line read on with a warning; not an ignored line.
  void lineWarning(std::uint32_t lineNumber, std::string_view warning) {
    count(Kind::kWarning, lineNumber, {}, warning);
  }

  // Ignored lines counted.
  std::uint32_t lines() const { return lines_; }

  // Writes the summary (nothing when no line was ignored). dataLines: the lines of the file that
  // were neither blank nor comments; hint: null or extra advice per reason.
  void logSummary(Log& log, const std::u16string& path, std::uint32_t dataLines, ReasonHint hint) const;

 private:
  enum class Kind { kLine, kAliases, kWarning, kOther };
  struct Reason {
    Kind kind;
    std::string field;
    std::string reason;
    std::uint32_t count;
    std::uint32_t firstLine;
  };
  void count(Kind kind, std::uint32_t lineNumber, std::string_view field, std::string_view reason);

  std::vector<Reason> reasons_;  // in order of first appearance
  Reason other_{Kind::kOther, {}, {}, 0, 0};
  std::uint32_t lines_ = 0;     // ignored lines
  std::uint32_t warnings_ = 0;  // lines read with a warning
};

// n with a comma between groups of three digits: 21,703.
std::string withThousands(std::uint64_t n);

}  // namespace Kavo
