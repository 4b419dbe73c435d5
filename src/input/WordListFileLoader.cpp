#include "input/WordListFileLoader.h"

#include <set>
#include <stdexcept>

#include "input/CharRules.h"
#include "input/DataFile.h"
#include "input/TextFileReader.h"
#include "platform/Text.h"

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
  std::u16string line;
  bool haveLine = false;
  if (!openDataFile(log, reader, path, charEncoding, line, haveLine)) return false;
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

bool loadWordListFiles(const DefinitionModel& definition, DbCreator& sink, std::int32_t recordLimit, Log& log) {
  for (const WordListFileElement& element : definition.wordListFiles) {
    const std::u16string path = dataFilePath(definition.definitionFolder, element.fileName);
    try {
      const std::u16string commentPrefix = widenSingleByte(element.commentLinePrefix.value_or(u""));
      log.CreateLogLine(LogLevel::Info) << "Loading field word list file " << path;
      logFileReport(log, path);
      if (!element.fieldName) throw std::invalid_argument("Word list file definition must name its field");
      const FieldPtr field = sink.createField(*element.fieldName, {.isWordListField = true});
      if (!readWordListFile(log, path, commentPrefix, element.charEncoding, field, recordLimit, sink)) {
        log.CreateLogLine(LogLevel::Error) << "Cannot load field word list file";
        return false;
      }
    } catch (const std::exception& e) {
      log.CreateLogLine(LogLevel::Error) << "Error loading " << path << ": " << e.what();
      return false;
    }
  }
  sink.updateFieldStatistics();
  return true;
}

}  // namespace Kavo
