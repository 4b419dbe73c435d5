#include "input/WordListFileLoader.h"

#include <set>
#include <stdexcept>

#include "input/CharRules.h"
#include "input/DataFile.h"
#include "input/TextFileReader.h"

namespace Kavo {

namespace {

constexpr std::size_t kMaxWordLength = 64;

void prepareWord(std::u16string& line) {
  trimSpaces(line);
  collapseSpaces(line);
  foldValue(line);
}

}  // namespace

bool readWordListFile(Log& log, const std::u16string& path, const std::u16string& commentPrefix,
                      const std::string& charEncoding, const FieldPtr& field, std::int32_t recordLimit,
                      DbCreator& sink) {
  TextFileReader reader;
  if (!reader.open(path)) {
    log.CreateLogLine(LogLevel::Error) << "Cannot open " << path;
    return false;
  }
  applyCharEncoding(log, reader, charEncoding);

  std::u16string line;
  bool haveLine;
  try {
    haveLine = reader.readLine(line);
  } catch (const std::exception& e) {
    log.CreateLogLine(LogLevel::Error) << "Fatal error reading first line: " << e.what();
    return false;
  }
  prepareWord(line);

  std::set<std::u16string> words;
  const std::uint32_t limit = static_cast<std::uint32_t>(recordLimit);
  std::uint32_t lineNumber = 0;
  while (haveLine && words.size() < limit) {
    ++lineNumber;
    if (lineNumber % 1000 == 0) writeProgress(lineNumber);
    if (!line.empty() && !isCommentLine(line, commentPrefix)) {
      if (line.size() > kMaxWordLength) {
        log.CreateLogLine(LogLevel::Error) << "Word list value on line " << lineNumber
                                           << " cannot be longer than 64 characters";
        return false;
      }
      field->updateStatistics(line);
      words.insert(line);  // a node is made only for a new word
    }
    try {
      haveLine = reader.readLine(line);
    } catch (const std::exception& e) {
      log.CreateLogLine(LogLevel::Error) << "Fatal error reading line " << lineNumber + 1 << ": " << e.what();
      return false;
    }
    prepareWord(line);
  }

  if (!words.empty()) {
    sink.addWordList(field, words);
    log.CreateLogLine(LogLevel::Info) << "Read " << words.size() << " field values from " << lineNumber << " lines";
    return true;
  }
  log.CreateLogLine(LogLevel::Error) << "No field values were read from " << lineNumber << " line"
                                     << (lineNumber == 1 ? "" : "s");
  return false;
}

}  // namespace Kavo
