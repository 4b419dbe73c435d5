/*
 * Loads alias files. loadAliasFiles walks the definition's alias file elements in order.
 * loadAliasFile checks the element's one field and builds a fixed-width or delimited alias line
 * reader. readAliasFile feeds each parsed line, a canonical value with its aliases, to the sink
 * between beginAliases and endAliases. The field's statistics grow only from the aliases of
 * canonical values the sink reports as known. aliasedFieldNames lists the fields that alias
 * elements name, without reading any file.
 */
#include "input/AliasFileLoader.h"

#include <stdexcept>

#include "input/CharRules.h"
#include "input/DataFile.h"
#include "input/DataFileLines.h"
#include "platform/Text.h"

namespace Kavo {

bool readAliasFile(Log& log, const std::u16string& path, const std::u16string& commentPrefix,
                   const std::string& charEncoding, bool keepWhitespace, const AliasLineReader* lineReader,
                   const FieldPtr& field, std::int32_t recordLimit, DbCreator& sink, IgnoredLineReporter* reporter) {
  // loadAliasFile passes a null reader when the element is neither fixed-width nor delimited, so
  // that case is logged here.
  if (!lineReader) {
    log.CreateLogLine(LogLevel::Error) << "Alias field not defined";
    return false;
  }
  DataFileLines lines(log, keepWhitespace ? LineForm::kAsRead : LineForm::kTrimmed, commentPrefix, recordLimit,
                      reporter);
  if (!lines.open(path, charEncoding)) return false;

  // beginAliases follows a successful open. endAliases is reached only when the read did not fail.
  sink.beginAliases(field);
  AliasLine parsed;
  for (std::u16string_view line; lines.next(line);) {
    if (const char* reason = lineReader->parseAliasLine(line, parsed)) {
      lines.reportIgnored({}, reason);
      continue;
    }
    // A parsed line counts as a record whether or not the sink then accepts it.
    lines.countRecord();
    bool known;
    try {
      known = sink.addAlias(field, parsed.canonical, parsed.aliases);
    } catch (const std::exception& e) {  // a sink error skips only this line
      lines.reportIgnored({}, e.what());
      continue;
    }
    // For an unknown canonical value the aliases are reported as ignored and add nothing to the
    // statistics.
    if (known) {
      for (const std::u16string& alias : parsed.aliases) field->updateStatistics(alias);
    } else {
      lines.reportAliasesIgnored(parsed.canonical, field->name());
    }
  }
  if (lines.failed()) return false;
  sink.endAliases(field);
  return lines.logSummary("alias records");
}

namespace {

// Sets up and reads one alias file element. False after the failure was logged; other errors are
// thrown.
bool loadAliasFile(const AliasFileElement& element, const std::u16string& path, DbCreator& sink,
                   std::int32_t recordLimit, Log& log, LoadMode mode) {
  const std::u16string commentPrefix = element.commentLinePrefix.value_or(u"");
  // Errors of the element's own attributes name the element; the "Error loading" line names only
  // the path.
  const std::string where = element.description();

  if (!element.field) {
    log.CreateLogLine(LogLevel::Error) << "Alias file definition for " << path << " must have exactly one field";
    return false;
  }
  const FieldPtr field = sink.getField(element.field->name);
  if (field->isRanged()) {
    log.CreateLogLine(LogLevel::Error) << "Ranged field " << field->name() << " cannot have aliases";
    return false;
  }
  if (field->isWordListField()) {
    log.CreateLogLine(LogLevel::Error) << "Word list field " << field->name() << " cannot have aliases";
    return false;
  }
  char16_t listDelimiter = 0;
  // Without aliasListDelimiter the delimiter stays zero.
  if (element.field->aliasListDelimiter)
    listDelimiter = charAttribute(element.field->aliasListDelimiter, "aliasListDelimiter", "Field " + field->name());
  // A space is refused both as the given delimiter and before any reader is built.
  if (listDelimiter == u' ') {
    log.CreateLogLine(LogLevel::Error) << "A space is not a valid alias list delimiter";
    return false;
  }

  AliasLineReaderPtr reader;
  bool keepWhitespace = false;
  if (element.kind == AliasFileKind::FixedWidth) {
    log.CreateLogLine(LogLevel::Info) << "Loading fixed-width alias file " << path << " for field " << field->name();
    logFileReport(log, path);
    const std::uint32_t canonicalBegin = requireNumber(element.canonicalBeginCol, "canonicalBeginCol", where);
    const std::uint32_t canonicalEnd = requireNumber(element.canonicalEndCol, "canonicalEndCol", where);
    const std::uint32_t aliasBegin = requireNumber(element.aliasBeginCol, "aliasBeginCol", where);
    const std::uint32_t aliasEnd = requireNumber(element.aliasEndCol, "aliasEndCol", where);
    const bool allowShortLines = requireBool(element.allowShortLines, "allowShortLines", where);
    reader = std::make_shared<FixedAliasLineReader>(field, listDelimiter, canonicalBegin, canonicalEnd, aliasBegin,
                                                    aliasEnd, allowShortLines);
    // Fixed-width lines keep their whitespace so the columns stay in place, while delimited lines
    // are trimmed.
    keepWhitespace = true;
  } else if (element.kind == AliasFileKind::Delimited) {
    log.CreateLogLine(LogLevel::Info) << "Loading delimited alias file " << path << " for field " << field->name();
    logFileReport(log, path);
    const char16_t tableDelimiter = charAttribute(element.tableDelimiter, "tableDelimiter", where);
    reader = std::make_shared<DelimitedAliasLineReader>(field, listDelimiter, tableDelimiter);
  }
  if (reader) checkCharEncodingText(element);

  // Checked only: up to the opened file; an element without a reader fails as a read would.
  const bool loaded = mode == LoadMode::kCheckOnly && reader
                          ? checkDataFile(log, path, element.charEncoding)
                          : readAliasFile(log, path, commentPrefix, element.charEncoding, keepWhitespace, reader.get(),
                                          field, recordLimit, sink);
  // Logged in addition to readAliasFile's own messages, before loadAliasFiles stops.
  if (!loaded) {
    log.CreateLogLine(LogLevel::Error) << "Cannot load alias file";
    return false;
  }
  return true;
}

}  // namespace

bool loadAliasFiles(const DefinitionModel& definition, DbCreator& sink, std::int32_t recordLimit, Log& log,
                    LoadMode mode) {
  // The first element that fails ends the stage, and later files are not read.
  for (const AliasFileElement& element : definition.aliasFiles) {
    const std::u16string path = dataFilePath(definition.definitionFolder, element.fileName);
    try {
      if (!loadAliasFile(element, path, sink, recordLimit, log, mode)) return false;
    } catch (const std::exception& e) {
      log.CreateLogLine(LogLevel::Error) << "Error loading " << path << ": " << e.what();
      return false;
    }
  }
  // Runs once, after all alias files have loaded.
  sink.updateFieldStatistics();
  return true;
}

std::set<std::string> aliasedFieldNames(const DefinitionModel& definition) {
  std::set<std::string> names;
  // Elements without a field are skipped, and a name given by several elements appears once.
  for (const AliasFileElement& element : definition.aliasFiles)
    if (element.field) names.insert(element.field->name);
  return names;
}

}  // namespace Kavo
