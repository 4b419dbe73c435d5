#include "input/AliasFileLoader.h"

#include <stdexcept>

#include "input/CharRules.h"
#include "input/DataFile.h"
#include "input/TextFileReader.h"

namespace Kavo {

bool readAliasFile(Log& log, const std::u16string& path, const std::u16string& commentPrefix,
                   const std::string& charEncoding, bool keepWhitespace, const AliasLineReader* lineReader,
                   const FieldPtr& field, std::int32_t recordLimit, DbCreator& sink) {
  if (!lineReader) {
    log.CreateLogLine(LogLevel::Error) << "Alias field not defined";
    return false;
  }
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
  if (keepWhitespace) {
    if (!line.empty() && line[0] == u'\uFEFF') line.erase(0, 1);
  } else {
    trimSpaces(line);
  }

  sink.beginAliases(field);
  const std::uint32_t limit = static_cast<std::uint32_t>(recordLimit);
  std::uint32_t lineNumber = 0;
  std::uint32_t records = 0;
  AliasLine parsed;
  while (haveLine && records < limit) {
    ++lineNumber;
    if (!line.empty() && !isCommentLine(line, commentPrefix)) {
      try {
        lineReader->parseAliasLine(line, parsed);
        ++records;
        if (sink.addAlias(field, parsed.canonical, parsed.aliases)) {
          for (const std::u16string& alias : parsed.aliases) field->updateStatistics(alias);
        } else {
          log.CreateLogLine(LogLevel::Warning) << "Aliases on line " << lineNumber << " ignored: \""
                                               << parsed.canonical << "\" does not exist as value for field "
                                               << field->name();
        }
      } catch (const std::exception& e) {
        log.CreateLogLine(LogLevel::Warning) << "Line " << lineNumber << " ignored: " << e.what();
      }
    }
    try {
      haveLine = reader.readLine(line);
    } catch (const std::exception& e) {
      log.CreateLogLine(LogLevel::Error) << "Fatal error reading line " << lineNumber + 1 << ": " << e.what();
      return false;
    }
    if (!keepWhitespace) trimSpaces(line);
  }
  sink.endAliases(field);

  if (records > 0) {
    log.CreateLogLine(LogLevel::Info) << "Read " << records << " alias records from " << lineNumber << " lines";
    return true;
  }
  log.CreateLogLine(LogLevel::Error) << "No alias records were read from " << lineNumber << " line"
                                     << (lineNumber == 1 ? "" : "s");
  return false;
}

}  // namespace Kavo
