/*
 * LogIgnoredLines writes each report as a Warning and picks its outputs from how many it has
 * written so far. IgnoredLineTally groups the same reports by kind, field and reason and turns
 * them into summary lines once the file is done. Both receive every ignored line, ignored alias
 * line and line warning. A ReasonHint such as allowShortLinesHint can add advice to a line reason
 * in the summary.
 */
#include "input/IgnoredLineReporter.h"

namespace Kavo {

namespace {

// The reason a line was ignored, as it follows "ignored: ": "Cannot read <field> - <reason>", or
// the reason alone when the line as a whole was refused.
void writeReason(Vessiklog::LogLine& line, std::string_view field, std::string_view reason) {
  if (!field.empty()) line << "Cannot read " << field << " - ";
  line << reason;
}

}  // namespace

unsigned LogIgnoredLines::nextOutputs() {
  // The first 100 reports go to all outputs; the count belongs to this reporter object, so it
  // starts again for each one.
  if (lines_ < kConsoleLines) {
    ++lines_;
    return Vessiklog::kAllOutputs;
  }
  // Report 101 writes the console notice once, and after that lines_ is past kConsoleLines, so
  // this branch never runs again; that report and every later one go to the log file only.
  if (lines_ == kConsoleLines) {
    ++lines_;
    const std::u16string logFile = KavoLog::CurrentLogFile();
    auto notice = log_.CreateLogLine(LogLevel::Warning, Vessiklog::kConsoleOutput);
    notice << "More ignored lines and line warnings of this file are written to the log file only";
    if (!logFile.empty()) notice << ": " << logFile;
  }
  return Vessiklog::kFileOutput;
}

void LogIgnoredLines::lineIgnored(std::uint32_t lineNumber, std::string_view field, std::string_view reason) {
  auto line = log_.CreateLogLine(LogLevel::Warning, nextOutputs());
  line << "Line " << lineNumber << " ignored: ";
  writeReason(line, field, reason);
}

void LogIgnoredLines::aliasesIgnored(std::uint32_t lineNumber, std::u16string_view canonical,
                                     std::string_view field) {
  log_.CreateLogLine(LogLevel::Warning, nextOutputs())
      << "Aliases on line " << lineNumber << " ignored: \"" << canonical << "\" does not exist as value for field "
      << field;
}

void LogIgnoredLines::lineWarning(std::uint32_t lineNumber, std::string_view warning) {
  log_.CreateLogLine(LogLevel::Warning, nextOutputs()) << "Line " << lineNumber << ": " << warning;
}

std::string_view allowShortLinesHint(std::string_view reason) {
  // Only these two exact reason texts get the hint; any other reason gets an empty view, so
  // nothing is appended.
  if (reason == "Value of endCol is greater than line length" ||
      reason == "Value of beginCol is greater than line length")
    return " - set allowShortLines=\"true\" on FixedWidthAddressFile to read missing columns as blanks";
  return {};
}

void IgnoredLineTally::count(Kind kind, std::uint32_t lineNumber, std::string_view field, std::string_view reason) {
  // Alias reports also count in lines_, so they weigh in the more-than-half warning as well.
  ++(kind == Kind::kWarning ? warnings_ : lines_);
  for (Reason& r : reasons_) {
    // A repeated kind, field and reason only raises its count, so it allocates nothing.
    if (r.kind == kind && r.reason == reason && r.field == field) {
      ++r.count;
      return;
    }
  }
  // Warnings always get their own entry, even past kMaxReasons. Once reasons_ holds 32 entries, a
  // new line or alias reason only adds to other_, whose firstLine is the first such line.
  if (reasons_.size() < kMaxReasons || kind == Kind::kWarning) {  // readers give one warning text
    reasons_.push_back(Reason{kind, std::string(field), std::string(reason), 1, lineNumber});
    return;
  }
  if (other_.count++ == 0) other_.firstLine = lineNumber;
}

void IgnoredLineTally::logSummary(Log& log, const std::u16string& path, std::uint32_t dataLines,
                                  ReasonHint hint) const {
  if (lines_ == 0 && warnings_ == 0) return;
  auto write = [&log](const Reason& r, std::string_view hintText) {
    auto line = log.CreateLogLine(LogLevel::Warning);
    line << withThousands(r.count) << (r.count == 1 ? " line" : " lines");
    switch (r.kind) {
      case Kind::kLine:
        line << " ignored: ";
        writeReason(line, r.field, r.reason);
        line << hintText;
        break;
      // The possessive follows the count: 3 gives "3 lines' aliases ignored", 1 gives "1 line's
      // aliases ignored".
      case Kind::kAliases:
        line << (r.count == 1 ? "'s" : "'") << " aliases ignored: canonical value does not exist as value for field "
             << r.field;
        break;
      case Kind::kWarning:
        line << " read with a warning: " << r.reason;
        break;
      case Kind::kOther:
        line << " ignored for other reasons";
        break;
    }
    line << " (first: line " << r.firstLine << ")";
  };
  // Only kLine reasons are given a hint; other_ never gets one.
  for (const Reason& r : reasons_) write(r, hint && r.kind == Kind::kLine ? hint(r.reason) : std::string_view());
  if (other_.count > 0) write(other_, {});
  // Widened to 64 bits so that doubling lines_ cannot overflow: 21,703 ignored of 21,704 data
  // lines gives 43,406 > 21,704, and the warning is written.
  if (static_cast<std::uint64_t>(lines_) * 2 > dataLines)
    log.CreateLogLine(LogLevel::Warning) << "More than half of the data lines of " << path << " were ignored ("
                                         << withThousands(lines_) << " of " << withThousands(dataLines) << ")";
}

std::string withThousands(std::uint64_t n) {
  std::string digits = std::to_string(n);
  std::string out;
  out.reserve(digits.size() + digits.size() / 3);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before each digit whose remaining digit count is a multiple of three: in
    // "21703", i = 2 leaves 3 digits, giving "21,703". The reserve covers the at most size / 3
    // commas.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

}  // namespace Kavo
