/*
 * Loads word-list files. For each element it creates the field on the sink, then either only
 * checks the file or reads every line. Reading refuses any word over 64 units, feeds each line to
 * the field statistics, and gathers the distinct words in an ordered set that is handed to the
 * sink once the file is read. The first failed file or exception ends the whole load, and sink
 * statistics are updated only after every file succeeds.
 */
#include "input/WordListFileLoader.h"

#include <set>
#include <stdexcept>

#include "input/CharRules.h"
#include "input/DataFile.h"
#include "input/DataFileLines.h"
#include "platform/Text.h"

namespace Kavo {

namespace {

constexpr std::size_t kMaxWordLength = 64;

}  // namespace

bool readWordListFile(Log& log, const std::u16string& path, const std::u16string& commentPrefix,
                      const std::string& charEncoding, const FieldPtr& field, std::int32_t recordLimit,
                      DbCreator& sink) {
  DataFileLines lines(log, LineForm::kWord, commentPrefix, recordLimit);
  if (!lines.open(path, charEncoding)) return false;

  std::set<std::u16string> words;
  std::u16string word;
  for (std::u16string_view line; lines.next(line);) {
    // Length is in UTF-16 units. One long word refuses the whole file.
    if (line.size() > kMaxWordLength) {
      log.CreateLogLine(LogLevel::Error) << "Word list value on line " << lines.lineNumber()
                                         << " cannot be longer than 64 characters";
      return false;
    }
    // Statistics see every line, duplicates included.
    field->updateStatistics(line);
    word.assign(line);
    // countRecord runs only for a new word, so recordLimit counts distinct words: "a", "b", "a"
    // counts 2.
    if (words.insert(word).second) lines.countRecord();  // a node is made only for a new word
  }
  // Checked after the loop, since next returns false both at the end and on failure.
  if (lines.failed()) return false;
  // A file with no words hands nothing to the sink.
  if (!words.empty()) sink.addWordList(field, words);
  return lines.logSummary("field values");
}

bool loadWordListFiles(const DefinitionModel& definition, DbCreator& sink, std::int32_t recordLimit, Log& log,
                       LoadMode mode) {
  for (const WordListFileElement& element : definition.wordListFiles) {
    const std::u16string path = dataFilePath(definition.definitionFolder, element.fileName);
    try {
      const std::u16string commentPrefix = element.commentLinePrefix.value_or(u"");
      log.CreateLogLine(LogLevel::Info) << "Loading field word list file " << path;
      logFileReport(log, path);
      // Thrown so that the catch below logs it with the path.
      if (!element.fieldName) throw std::invalid_argument("Word list file definition must name its field");
      const FieldPtr field = sink.createField(*element.fieldName, {.isWordListField = true});
      // The encoding is read when the file is opened, after the field was created.
      checkCharEncodingText(element);
      const bool loaded = mode == LoadMode::kCheckOnly
                              ? checkDataFile(log, path, element.charEncoding)
                              : readWordListFile(log, path, commentPrefix, element.charEncoding, field, recordLimit,
                                                 sink);
      if (!loaded) {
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
