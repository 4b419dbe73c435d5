// The line loop that the address, alias and word-list loaders share. It opens a data file, sets
// its encoding, prepares every line (trimmed or not, see LineForm), counts every line read
// (blank and comment lines included, the first line is 1), writes the console progress every
// kProgressInterval lines, skips blank and comment lines, stops at the record limit, and ends the
// file at a read error with "Fatal error reading first line: ..." or "Fatal error reading line N:
// ..." (Error). The loader reads each data line, counts the records it makes with countRecord,
// reports the lines it ignores through reportIgnored and ends with logSummary. When the file is
// done (after the closing line, the read error, or at the latest when the loop is destroyed) it
// logs what the user should know about the whole file: a Warning when a file read as
// Windows-1252 looks like UTF-8, then the summary of the ignored lines (IgnoredLineTally).
//
//   DataFileLines lines(log, LineForm::kTrimmed, commentPrefix, recordLimit);
//   if (!lines.open(path, charEncoding)) return false;
//   for (std::u16string_view line; lines.next(line);) { ...; lines.countRecord(); }
//   if (lines.failed()) return false;
//   return lines.logSummary("alias records");
//
// A line is a view into the reader's buffers and stays valid until the next call of next. Once the
// buffers have grown to the longest line, reading a line allocates nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "input/DataFile.h"
#include "input/IgnoredLineReporter.h"
#include "input/TextFileReader.h"
#include "log/KavoLog.h"

namespace Kavo {

// What a loader does with each data file: read it, or only check what needs none of its data
// (the file exists, opens as a readable file and its encoding applies) and read no line.
enum class LoadMode { kRead, kCheckOnly };

// Opens path into reader and applies the charEncoding attribute text (applyCharEncoding: its
// errors are thrown). False after logging Error "Cannot open <path>".
bool openDataFile(Log& log, TextFileReader& reader, const std::u16string& path, std::string_view charEncoding);

// The check-only form of a data file: opens it and applies its encoding as openDataFile does, and
// reads nothing.
bool checkDataFile(Log& log, const std::u16string& path, std::string_view charEncoding);

// How every line is prepared before it is tested for blank or comment and handed out.
enum class LineForm {
  kAsRead,   // as read; only a byte-order mark (U+FEFF) at the start of the first line is removed
  kTrimmed,  // whitespace trimmed at both ends (a byte-order mark goes as whitespace)
  kWord,     // trimmed, inner whitespace collapsed and folded to uppercase
};

class DataFileLines {
 public:
  static constexpr std::uint32_t kProgressInterval = 10000;

  // commentPrefix: lines that start with it are skipped (empty: none). recordLimit is compared
  // unsigned with the records counted (-1: no limit). reporter: where ignored lines go; null
  // writes them to log (LogIgnoredLines).
  DataFileLines(Log& log, LineForm form, std::u16string_view commentPrefix, std::int32_t recordLimit,
                IgnoredLineReporter* reporter = nullptr);
  ~DataFileLines();
  DataFileLines(const DataFileLines&) = delete;
  DataFileLines& operator=(const DataFileLines&) = delete;

  // Opens the file, applies the charEncoding attribute text (applyCharEncoding: its errors are
  // thrown) and reads the first line. False after logging "Cannot open <path>" or "Fatal error
  // reading first line: <reason>".
  bool open(const std::u16string& path, std::string_view charEncoding);

  // The next data line into line. False at the end of the file, once the records counted reach
  // the limit, or after a read error (logged; failed() is then true). The line after the one
  // handed out is read only when next is called again.
  bool next(std::u16string_view& line) {
    for (;;) {
      if (handedOut_ && !advance()) return false;
      handedOut_ = true;
      if (!haveLine_ || records_ >= limit_) return false;
      if (++lineNumber_ % kProgressInterval == 0) writeProgress(lineNumber_);
      if (!line_.empty() && !isCommentLine(line_, commentPrefix_)) {
        line = line_;
        ++dataLines_;
        return true;
      }
    }
  }

  // The line last handed out made one more record.
  void countRecord() { ++records_; }

  // The line last handed out is ignored: tells the reporter with its line number. field: the
  // field whose value was refused, or empty.
  void reportIgnored(std::string_view field, std::string_view reason) {
    tally_.lineIgnored(lineNumber_, field, reason);
    reporter_->lineIgnored(lineNumber_, field, reason);
  }

  // The aliases of the line last handed out are ignored: the sink knows no value canonical of
  // field. Reported and counted in the summary like an ignored line.
  void reportAliasesIgnored(std::u16string_view canonical, std::string_view field) {
    tally_.aliasesIgnored(lineNumber_, field);
    reporter_->aliasesIgnored(lineNumber_, canonical, field);
  }

  // The line last handed out is read on with a warning: reported and counted in the summary.
  void reportLineWarning(std::string_view warning) {
    tally_.lineWarning(lineNumber_, warning);
    reporter_->lineWarning(lineNumber_, warning);
  }

  // Extra advice appended to a reason in the summary of the ignored lines (null: none).
  void setReasonHint(ReasonHint hint) { hint_ = hint; }

  // Lines counted so far: the number of the line last handed out, or of the last line skipped.
  std::uint32_t lineNumber() const { return lineNumber_; }
  std::uint32_t records() const { return records_; }
  // A read error ended the file.
  bool failed() const { return failed_; }

  // The closing line: with records, Info "Read N <what> from M lines" and true; without, Error
  // "No <what> were read from M line" (+ "s" unless M is 1) and false. The notes on the whole
  // file follow it.
  bool logSummary(std::string_view what);

 private:
  // Reads the following line into line_ and prepares it; false at the end or after a read error
  // (also every time after it).
  bool advance();
  void prepare(bool first);
  // Once per file: the Warning of a file that looks like UTF-8, then the ignored-line summary.
  void logFileNotes();

  Log& log_;
  LineForm form_;
  std::u16string commentPrefix_;
  std::uint32_t limit_;
  LogIgnoredLines logReporter_;
  IgnoredLineReporter* reporter_;
  TextFileReader reader_;
  std::u16string_view line_;  // the current line, prepared
  std::u16string word_;       // kWord: the prepared line
  bool haveLine_ = false;     // line_ holds a line not yet handed out or skipped
  bool handedOut_ = false;    // the current line was handed out or skipped: next reads on first
  bool failed_ = false;
  bool notesLogged_ = false;
  std::uint32_t lineNumber_ = 0;
  std::uint32_t records_ = 0;
  std::uint32_t dataLines_ = 0;  // lines handed out
  IgnoredLineTally tally_;
  ReasonHint hint_ = nullptr;
};

}  // namespace Kavo
