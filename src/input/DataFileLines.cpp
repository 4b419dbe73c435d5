/*
 * Implements the shared line loop. open reads the first line ahead, the inline next hands lines
 * out, advance reads on, and prepare shapes each line by its LineForm. A read error sets failed_,
 * and after that advance keeps returning false. logFileNotes writes the file-wide notes at most
 * once, whether it is reached from logSummary, from a read error or from the destructor.
 */
#include "input/DataFileLines.h"

#include "input/CharRules.h"

namespace Kavo {

DataFileLines::DataFileLines(Log& log, LineForm form, std::u16string_view commentPrefix, std::int32_t recordLimit,
                             IgnoredLineReporter* reporter)
    : log_(log),
      form_(form),
      commentPrefix_(commentPrefix),
      limit_(static_cast<std::uint32_t>(recordLimit)),
      logReporter_(log),
      reporter_(reporter ? reporter : &logReporter_) {}

DataFileLines::~DataFileLines() {
  try {
    // notesLogged_ makes this do nothing when logSummary or a read error has already logged the
    // notes.
    logFileNotes();
  } catch (...) {
    // A failing log must not end the program from a destructor.
  }
}

bool openDataFile(Log& log, TextFileReader& reader, const std::u16string& path, std::string_view charEncoding) {
  if (!reader.open(path)) {
    log.CreateLogLine(LogLevel::Error) << "Cannot open " << path;
    return false;
  }
  // applyCharEncoding runs only after the open succeeded, and its exceptions go to the caller
  // instead of turning into false.
  applyCharEncoding(log, reader, charEncoding);
  return true;
}

bool checkDataFile(Log& log, const std::u16string& path, std::string_view charEncoding) {
  TextFileReader reader(1);  // nothing is read, so the smallest buffers do
  return openDataFile(log, reader, path, charEncoding);
}

bool DataFileLines::open(const std::u16string& path, std::string_view charEncoding) {
  if (!openDataFile(log_, reader_, path, charEncoding)) return false;
  try {
    haveLine_ = reader_.readLine(line_);
  } catch (const std::exception& e) {
    log_.CreateLogLine(LogLevel::Error) << "Fatal error reading first line: " << e.what();
    failed_ = true;
    logFileNotes();
    return false;
  }
  prepare(true);
  return true;
}

void DataFileLines::prepare(bool first) {
  switch (form_) {
    case LineForm::kAsRead:
      // Only the first line can start with a byte-order mark, so later lines keep a leading
      // U+FEFF.
      if (first && !line_.empty() && line_[0] == u'\uFEFF') line_.remove_prefix(1);
      break;
    case LineForm::kTrimmed:
      line_ = trimSpaces(line_);
      break;
    case LineForm::kWord:
      // cleanValue writes into word_ and line_ then views it, so the line stays valid only until
      // the next prepare overwrites word_.
      cleanValue(line_, true, true, word_);
      line_ = word_;
      break;
  }
}

bool DataFileLines::advance() {
  if (failed_) return false;
  try {
    haveLine_ = reader_.readLine(line_);
  } catch (const std::exception& e) {
    // lineNumber_ counts only the lines already handed out or skipped, so the line that failed is
    // lineNumber_ + 1.
    log_.CreateLogLine(LogLevel::Error) << "Fatal error reading line " << lineNumber_ + 1 << ": " << e.what();
    haveLine_ = false;
    failed_ = true;
    logFileNotes();
    return false;
  }
  prepare(false);
  return haveLine_;
}

bool DataFileLines::logSummary(std::string_view what) {
  // Records counted, not data lines, decide between Info and Error: a file whose data lines were
  // all ignored logs the Error and returns false.
  const bool read = records_ > 0;
  if (read)
    log_.CreateLogLine(LogLevel::Info) << "Read " << records_ << " " << what << " from " << lineNumber_ << " lines";
  else
    log_.CreateLogLine(LogLevel::Error) << "No " << what << " were read from " << lineNumber_ << " line"
                                        << (lineNumber_ == 1 ? "" : "s");
  logFileNotes();
  return read;
}

void DataFileLines::logFileNotes() {
  // A file that never opened gets no notes, and notesLogged_ keeps them to one set per file.
  if (notesLogged_ || !reader_.isOpen()) return;
  notesLogged_ = true;
  if (reader_.looksLikeUtf8())
    log_.CreateLogLine(LogLevel::Warning) << reader_.path()
                                          << " looks like UTF-8 without a byte-order mark but was read as "
                                             "Windows-1252: set charEncoding=\"UTF-8\" if its non-ASCII "
                                             "characters are wrong";
  tally_.logSummary(log_, reader_.path(), dataLines_, hint_);
}

}  // namespace Kavo
