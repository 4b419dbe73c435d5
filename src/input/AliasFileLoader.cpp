#include "input/AliasFileLoader.h"

#include <stdexcept>

#include <xercesc/dom/DOMElement.hpp>

#include "definition/DirectoryDefinition.h"
#include "input/CharRules.h"
#include "input/DataFile.h"
#include "input/DataFileLines.h"
#include "input/DefinitionElements.h"
#include "platform/Text.h"
#include "xml/XmlElements.h"

namespace Kavo {

bool readAliasFile(Log& log, const std::u16string& path, const std::u16string& commentPrefix,
                   const std::string& charEncoding, bool keepWhitespace, const AliasLineReader* lineReader,
                   const FieldPtr& field, std::int32_t recordLimit, DbCreator& sink, IgnoredLineReporter* reporter) {
  if (!lineReader) {
    log.CreateLogLine(LogLevel::Error) << "Alias field not defined";
    return false;
  }
  DataFileLines lines(log, keepWhitespace ? LineForm::kAsRead : LineForm::kTrimmed, commentPrefix, recordLimit,
                      reporter);
  if (!lines.open(path, charEncoding)) return false;

  sink.beginAliases(field);
  AliasLine parsed;
  for (std::u16string_view line; lines.next(line);) {
    if (const char* reason = lineReader->parseAliasLine(line, parsed)) {
      lines.reportIgnored({}, reason);
      continue;
    }
    lines.countRecord();
    bool known;
    try {
      known = sink.addAlias(field, parsed.canonical, parsed.aliases);
    } catch (const std::exception& e) {  // a sink error skips only this line
      lines.reportIgnored({}, e.what());
      continue;
    }
    if (known) {
      for (const std::u16string& alias : parsed.aliases) field->updateStatistics(alias);
    } else {
      log.CreateLogLine(LogLevel::Warning) << "Aliases on line " << lines.lineNumber() << " ignored: \""
                                           << parsed.canonical << "\" does not exist as value for field "
                                           << field->name();
    }
  }
  if (lines.failed()) return false;
  sink.endAliases(field);
  return lines.logSummary("alias records");
}

namespace {

using xercesc::DOMElement;

// The alias file elements are the root's children whose tag name contains "AliasFile".
bool isAliasFileElement(const DOMElement* element) {
  return tagName(element).find(u"AliasFile") != std::u16string_view::npos;
}

// The narrow name of the field of an alias file element (its first child element).
std::string aliasFieldName(const DOMElement* fieldElement) {
  return toNarrow(Vessik::getElementText(fieldElement));
}

// Sets up and reads one alias file element. False after the failure was logged; other errors are
// thrown.
bool loadAliasFile(const DOMElement* element, const std::u16string& path, DbCreator& sink, std::int32_t recordLimit,
                   Log& log) {
  const std::string charEncoding = Vessik::getAttributeString(element, u"charEncoding");
  const std::u16string commentPrefix = singleByteAttribute(element, u"commentLinePrefix");

  const DOMElement* fieldElement = Vessik::findChildElement(element, u"");
  if (!fieldElement) {
    log.CreateLogLine(LogLevel::Error) << "Alias file definition for " << path << " must have exactly one field";
    return false;
  }
  const FieldPtr field = sink.getField(aliasFieldName(fieldElement));
  if (field->isRanged()) {
    log.CreateLogLine(LogLevel::Error) << "Ranged field " << field->name() << " cannot have aliases";
    return false;
  }
  if (field->isWordListField()) {
    log.CreateLogLine(LogLevel::Error) << "Word list field " << field->name() << " cannot have aliases";
    return false;
  }
  char listDelimiter = 0;
  if (Vessik::hasAttribute(fieldElement, u"aliasListDelimiter"))
    listDelimiter = Vessik::getCharAttribute(fieldElement, u"aliasListDelimiter");
  if (listDelimiter == ' ') {
    log.CreateLogLine(LogLevel::Error) << "A space is not a valid alias list delimiter";
    return false;
  }

  AliasLineReaderPtr reader;
  bool keepWhitespace = false;
  const std::u16string_view tag = tagName(element);
  if (tag == u"FixedWidthAliasFile") {
    log.CreateLogLine(LogLevel::Info) << "Loading fixed-width alias file " << path << " for field " << field->name();
    logFileReport(log, path);
    const std::uint32_t canonicalBegin = Vessik::getUnsignedAttribute(element, u"canonicalBeginCol");
    const std::uint32_t canonicalEnd = Vessik::getUnsignedAttribute(element, u"canonicalEndCol");
    const std::uint32_t aliasBegin = Vessik::getUnsignedAttribute(element, u"aliasBeginCol");
    const std::uint32_t aliasEnd = Vessik::getUnsignedAttribute(element, u"aliasEndCol");
    reader = std::make_shared<FixedAliasLineReader>(field, listDelimiter, canonicalBegin, canonicalEnd, aliasBegin,
                                                    aliasEnd);
    keepWhitespace = true;
  } else if (tag == u"DelimitedAliasFile") {
    log.CreateLogLine(LogLevel::Info) << "Loading delimited alias file " << path << " for field " << field->name();
    logFileReport(log, path);
    const char tableDelimiter = Vessik::getCharAttribute(element, u"tableDelimiter");
    reader = std::make_shared<DelimitedAliasLineReader>(field, listDelimiter, tableDelimiter);
  }

  if (!readAliasFile(log, path, commentPrefix, charEncoding, keepWhitespace, reader.get(), field, recordLimit, sink)) {
    log.CreateLogLine(LogLevel::Error) << "Cannot load alias file";
    return false;
  }
  return true;
}

}  // namespace

bool loadAliasFiles(DirectoryDefinition& definition, DbCreator& sink, std::int32_t recordLimit, Log& log) {
  for (const DOMElement* element = Vessik::findChildElement(definitionRoot(definition), u""); element;
       element = Vessik::findNextSiblingElement(element, u"")) {
    if (!isAliasFileElement(element)) continue;
    const std::u16string path = dataFilePathOf(definition, element);
    try {
      if (!loadAliasFile(element, path, sink, recordLimit, log)) return false;
    } catch (const std::exception& e) {
      log.CreateLogLine(LogLevel::Error) << "Error loading " << path << ": " << e.what();
      return false;
    }
  }
  sink.updateFieldStatistics();
  return true;
}

std::set<std::string> aliasedFieldNames(const DirectoryDefinition& definition) {
  std::set<std::string> names;
  for (const DOMElement* element = Vessik::findChildElement(definitionRoot(definition), u""); element;
       element = Vessik::findNextSiblingElement(element, u"")) {
    if (!isAliasFileElement(element)) continue;
    if (const DOMElement* fieldElement = Vessik::findChildElement(element, u""))
      names.insert(aliasFieldName(fieldElement));
  }
  return names;
}

}  // namespace Kavo
