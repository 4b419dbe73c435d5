#include "input/AddressFileLoader.h"

#include <stdexcept>

#include <xercesc/dom/DOMElement.hpp>

#include "definition/DirectoryDefinition.h"
#include "input/CharRules.h"
#include "input/DefinitionElements.h"
#include "input/DataFile.h"
#include "input/LineMeasurements.h"
#include "input/RangeValidity.h"
#include "input/TextFileReader.h"
#include "platform/CharClasses.h"
#include "platform/Text.h"
#include "xml/XmlElements.h"

namespace Kavo {

namespace {

constexpr std::size_t kMaxValueLength = 64;
constexpr std::size_t kMaxOutputOnlyLength = 512;

// One field of the file with everything the loop needs, resolved once per file.
struct FieldSlot {
  const CadFieldReader* reader;
  Field* field;
  const RangeTypeReader* rangeTypeReader;  // ranged fields only, may be null
  RangedValue* ranged;                     // ranged fields: the record's slot
  std::u16string* value;                   // other fields: the record's slot or the output-only entry
};


// Reads field i of the current line into the record and stages its measurements; throws when the
// value is refused.
void readField(Log& log, const FieldSlot& slot, std::size_t i, const std::u16string& nullKeyword,
               std::uint32_t lineNumber, LineMeasurements& measurements) {
  Field& field = *slot.field;
  if (slot.ranged) {
    RangedValue& v = *slot.ranged;
    slot.reader->readRangedValue(slot.rangeTypeReader, v);
    if (sameText(v.lowerBound, nullKeyword)) v.lowerBound.clear();
    if (sameText(v.upperBound, nullKeyword)) v.upperBound.clear();
    if (!(v.lowerBound.empty() && v.upperBound.empty()) &&
        !isValidRange(v.lowerBound, v.upperBound, v.rangeType))
      throw std::out_of_range("Range is invalid");
    measurements.stageRange(i, v.lowerBound, v.upperBound);
    return;
  }

  std::u16string& value = *slot.value;
  slot.reader->readValue(value);
  if (sameText(value, nullKeyword)) {
    value.clear();
  } else if (field.isOutputOnlyField()) {
    if (value.size() > kMaxOutputOnlyLength) {
      value.resize(kMaxOutputOnlyLength);
      log.CreateLogLine(LogLevel::Warning) << "Output only field " << field.name() << " on line " << lineNumber
                                           << " was truncated to 512 characters";
    }
  } else if (value.size() > kMaxValueLength) {
    value.resize(kMaxValueLength);
    log.CreateLogLine(LogLevel::Warning) << "Field " << field.name() << " on line " << lineNumber
                                         << " was truncated to 64 characters (" << value << ")";
  }
  measurements.stageValue(i, value);
}


using xercesc::DOMElement;
using Vessik::getUnsignedAttribute;
using Vessik::hasAttribute;

// Readers of one field of a fixed-width file, from its placement attributes.
void addFixedReaders(const DOMElement* element, const FieldPtr& field,
                     const std::shared_ptr<FixedCadLineReader>& line, AddressFile& file) {
  if (!field->isRanged() || field->rangeDelimiter() != 0) {
    if (field->isRanged() && (hasAttribute(element, u"beginColLwrBound") || hasAttribute(element, u"endColLwrBound") ||
                              hasAttribute(element, u"beginColUprBound") || hasAttribute(element, u"endColUprBound")))
      throw std::logic_error(
          "Cannot specify beginColLwrBound, endColLwrBound, beginColUprBound, or endColUprBound if a range "
          "delimiter is defined; use beginCol and endCol instead");
    const std::uint32_t beginCol = getUnsignedAttribute(element, u"beginCol");
    const std::uint32_t endCol = getUnsignedAttribute(element, u"endCol");
    file.fieldReaders.push_back(std::make_shared<FixedCadFieldReader>(field, line, beginCol, endCol));
  } else {
    if (hasAttribute(element, u"beginCol") || hasAttribute(element, u"endCol"))
      throw std::logic_error(
          "Cannot specify beginCol or endCol if a range delimiter is not defined; use beginColLwrBound, "
          "endColLwrBound, beginColUprBound, and endColUprBound instead");
    const std::uint32_t lowerBegin = getUnsignedAttribute(element, u"beginColLwrBound");
    const std::uint32_t lowerEnd = getUnsignedAttribute(element, u"endColLwrBound");
    const std::uint32_t upperBegin = getUnsignedAttribute(element, u"beginColUprBound");
    const std::uint32_t upperEnd = getUnsignedAttribute(element, u"endColUprBound");
    auto lower = std::make_shared<FixedCadFieldReader>(field, line, lowerBegin, lowerEnd);
    auto upper = std::make_shared<FixedCadFieldReader>(field, line, upperBegin, upperEnd);
    file.fieldReaders.push_back(std::make_shared<RangedNoDelimiterCadFieldReader>(field, lower, upper));
  }
  if (field->isRanged() && hasAttribute(element, u"rangeTypeCol")) {
    const std::uint32_t column = getUnsignedAttribute(element, u"rangeTypeCol");
    const char16_t even = charAttribute(element, u"rangeTypeCharEven");
    const char16_t odd = charAttribute(element, u"rangeTypeCharOdd");
    const char16_t both = charAttribute(element, u"rangeTypeCharBoth");
    file.rangeTypeReaders[field] = std::make_shared<FixedRangeTypeReader>(even, odd, both, line, column);
  }
}

// Readers of one field of a delimited file, from its placement attributes.
void addDelimitedReaders(const DOMElement* element, const FieldPtr& field,
                         const std::shared_ptr<DelimitedCadLineReader>& line, AddressFile& file) {
  if (!field->isRanged() || field->rangeDelimiter() != 0) {
    if (field->isRanged() && (hasAttribute(element, u"positionLwrBound") || hasAttribute(element, u"positionUprBound")))
      throw std::logic_error(
          "Cannot specify positionLwrBound or positionUprBound if a range delimiter is defined; use position "
          "instead");
    const std::uint32_t position = getUnsignedAttribute(element, u"position");
    file.fieldReaders.push_back(std::make_shared<DelimitedCadFieldReader>(field, line, position));
  } else {
    if (hasAttribute(element, u"position"))
      throw std::logic_error(
          "Cannot specify position if a range delimiter is not defined; use positionLwrBound and "
          "positionUprBound instead");
    const std::uint32_t lowerPosition = getUnsignedAttribute(element, u"positionLwrBound");
    const std::uint32_t upperPosition = getUnsignedAttribute(element, u"positionUprBound");
    auto lower = std::make_shared<DelimitedCadFieldReader>(field, line, lowerPosition);
    auto upper = std::make_shared<DelimitedCadFieldReader>(field, line, upperPosition);
    file.fieldReaders.push_back(std::make_shared<RangedNoDelimiterCadFieldReader>(field, lower, upper));
  }
  if (field->isRanged() && hasAttribute(element, u"rangeTypePosition")) {
    const std::uint32_t position = getUnsignedAttribute(element, u"rangeTypePosition");
    const char16_t even = charAttribute(element, u"rangeTypeCharEven");
    const char16_t odd = charAttribute(element, u"rangeTypeCharOdd");
    const char16_t both = charAttribute(element, u"rangeTypeCharBoth");
    file.rangeTypeReaders[field] = std::make_shared<DelimitedRangeTypeReader>(even, odd, both, line, position);
  }
}

// At least one query field, at least one other field, and at least one field that is neither a
// query nor a normalize field, among all address fields of the registry.
void checkQueryFields(const FieldRegistry& registry, std::size_t queryCount, std::size_t normalizeOnlyCount) {
  std::size_t n = 0;
  for (const auto& entry : registry.fields())
    if (!entry.second->isWordListField()) ++n;
  if (queryCount == 0) throw std::logic_error("At least one field must have the isQueryField attribute set to true");
  if (queryCount == n)
    throw std::logic_error("At least one field must not have the isQueryField attribute set to true");
  if (queryCount + normalizeOnlyCount == n)
    throw std::logic_error("At least one field must have neither isQueryField nor isNormalizeField set to true");
}

// Builds the line reader and the field readers of one address file element and reads the file.
// False after the failure was logged; other errors are thrown.
bool loadAddressFile(const DOMElement* element, AddressFile& file, bool isFirstFile,
                     DirectoryDefinition& definition, DbCreator& sink, std::int32_t recordLimit, Log& log) {
  const std::u16string_view tag = tagName(element);
  const bool fixed = tag == u"FixedWidthAddressFile";
  const bool delimited = tag == u"DelimitedAddressFile";
  std::shared_ptr<FixedCadLineReader> fixedLine;
  std::shared_ptr<DelimitedCadLineReader> delimitedLine;
  if (fixed) {
    log.CreateLogLine(LogLevel::Info) << "Loading fixed-width address file " << file.path;
    logFileReport(log, file.path);
    file.keepWhitespace = true;
    file.lineReader = fixedLine = std::make_shared<FixedCadLineReader>();
  } else if (delimited) {
    log.CreateLogLine(LogLevel::Info) << "Loading delimited address file " << file.path;
    logFileReport(log, file.path);
    const char delimiter = Vessik::getCharAttribute(element, u"fieldDelimiter");
    const unsigned char d = static_cast<unsigned char>(delimiter);
    if (!isPrintChar(d) && d != '\t')
      throw std::invalid_argument("Invalid field delimiter for address file " + toNarrow(file.path));
    file.keepWhitespace = d == ' ' || (d >= '\t' && d <= '\r');
    file.lineReader = delimitedLine = std::make_shared<DelimitedCadLineReader>(delimiter);
  }

  std::size_t queryCount = 0, normalizeOnlyCount = 0;
  if (fixed || delimited) {
    for (const DOMElement* child = Vessik::findChildElement(element, u""); child;
         child = Vessik::findNextSiblingElement(child, u"")) {
      const FieldPtr field = DirectoryDefinition::loadFieldElement(child, sink.registry(), isFirstFile);
      if (field->isQueryField())
        ++queryCount;
      else if (field->isNormalizeField())
        ++normalizeOnlyCount;
      try {
        if (fixed)
          addFixedReaders(child, field, fixedLine, file);
        else
          addDelimitedReaders(child, field, delimitedLine, file);
      } catch (const std::exception& e) {
        log.CreateLogLine(LogLevel::Error) << (fixed ? "Fixed-width field \"" : "Delimited field \"") << field->name()
                                           << "\" is invalid: " << e.what();
        return false;
      }
    }
  }
  checkQueryFields(sink.registry(), queryCount, normalizeOnlyCount);

  if (!readAddressFile(log, file, definition.NonOcrCharacters(), recordLimit, sink)) {
    log.CreateLogLine(LogLevel::Error) << "Cannot load address file";
    return false;
  }
  return true;
}

}  // namespace

bool loadAddressFiles(DirectoryDefinition& definition, DbCreator& sink, std::int32_t recordLimit, Log& log) {
  bool isFirstFile = true;
  for (const DOMElement* element = Vessik::findChildElement(definitionRoot(definition), u""); element;
       element = Vessik::findNextSiblingElement(element, u"")) {
    if (tagName(element).find(u"AddressFile") == std::u16string_view::npos) continue;
    AddressFile file;
    file.path = dataFilePathOf(definition, element);
    file.charEncoding = Vessik::getAttributeString(element, u"charEncoding");
    file.commentPrefix = singleByteAttribute(element, u"commentLinePrefix");
    file.nullKeyword = singleByteAttribute(element, u"nullKeyword");
    try {
      if (!loadAddressFile(element, file, isFirstFile, definition, sink, recordLimit, log)) return false;
    } catch (const std::exception& e) {
      log.CreateLogLine(LogLevel::Error) << "Error loading " << file.path << ": " << e.what();
      return false;
    }
    isFirstFile = false;
  }
  sink.updateFieldStatistics();
  return true;
}

bool readAddressFile(Log& log, const AddressFile& file, std::set<char16_t>& nonOcr, std::int32_t recordLimit,
                     DbCreator& sink) {
  if (file.fieldReaders.empty()) {
    log.CreateLogLine(LogLevel::Error) << "No fields defined";
    return false;
  }
  TextFileReader reader;
  std::u16string_view line;  // views the reader's buffers: the line readers copy what they keep
  bool haveLine = false;
  if (!openDataFile(log, reader, file.path, file.charEncoding, line, haveLine)) return false;
  if (file.keepWhitespace) {
    if (!line.empty() && line[0] == u'\uFEFF') line.remove_prefix(1);
  } else {
    line = trimSpaces(line);
  }

  const FieldRegistry& registry = sink.registry();
  DbRecord record(registry.valueSlotCount(), registry.rangedSlotCount());
  OutputOnlyValues outputOnly;
  std::vector<FieldSlot> slots;
  std::vector<Field*> fields;
  slots.reserve(file.fieldReaders.size());
  for (const CadFieldReaderPtr& fieldReader : file.fieldReaders) {
    const FieldPtr& field = fieldReader->field();
    FieldSlot slot{fieldReader.get(), field.get(), nullptr, nullptr, nullptr};
    if (field->isRanged()) {
      slot.ranged = &record.rangedValues.at(static_cast<std::size_t>(field->id()));
      const auto found = file.rangeTypeReaders.find(field);
      if (found != file.rangeTypeReaders.end()) slot.rangeTypeReader = found->second.get();
    } else if (field->isOutputOnlyField()) {
      slot.value = &outputOnly[field->name()];  // map nodes stay put, so the entry is reused
    } else {
      slot.value = &record.values.at(static_cast<std::size_t>(field->id()));
    }
    slots.push_back(slot);
    fields.push_back(field.get());
  }
  // A line's statistics and non-OCR characters count only once the whole line is accepted.
  LineMeasurements measurements(fields);

  const std::uint32_t limit = static_cast<std::uint32_t>(recordLimit);
  std::uint32_t lineNumber = 0;
  std::uint32_t records = 0;
  while (haveLine && records < limit) {
    ++lineNumber;
    if (lineNumber % 10000 == 0) writeProgress(lineNumber);

    if (!line.empty() && !isCommentLine(line, file.commentPrefix)) {
      bool ok = true;
      try {
        try {
          file.lineReader->setLine(line);
        } catch (const std::invalid_argument& e) {
          log.CreateLogLine(LogLevel::Warning) << "Line " << lineNumber << ": " << e.what();
        }
        for (std::size_t i = 0; i < slots.size(); ++i) {
          try {
            readField(log, slots[i], i, file.nullKeyword, lineNumber, measurements);
          } catch (const std::exception& e) {
            throw std::runtime_error("Cannot read " + slots[i].field->name() + " - " + e.what());
          }
        }
      } catch (const std::exception& e) {
        log.CreateLogLine(LogLevel::Warning) << "Line " << lineNumber << " ignored: " << e.what();
        measurements.discard();
        ok = false;
      }
      if (ok) {
        ++records;
        sink.addAddressRecord(record, outputOnly);
        measurements.commit(nonOcr);
      }
    }

    try {
      haveLine = reader.readLine(line);
    } catch (const std::exception& e) {
      log.CreateLogLine(LogLevel::Error) << "Fatal error reading line " << lineNumber + 1 << ": " << e.what();
      return false;
    }
    if (!file.keepWhitespace) line = trimSpaces(line);
  }

  if (records > 0) {
    log.CreateLogLine(LogLevel::Info) << "Read " << records << " address records from " << lineNumber << " lines";
    return true;
  }
  log.CreateLogLine(LogLevel::Error) << "No address records were read from " << lineNumber << " line"
                                     << (lineNumber == 1 ? "" : "s");
  return false;
}

}  // namespace Kavo
