/*
 * Loads address files. loadAddressFiles walks the definition's address file elements in order.
 * loadAddressFile builds the line reader, creates or checks each field, and attaches fixed-width
 * or delimited field readers. readAddressFile then runs the read loop: it resolves once per file
 * where each field's value lands, either a slot of one reused DbRecord (by field id) or an entry
 * of the output-only map. It reads each line field by field through readField and hands the record
 * to the sink only when every field passed. LineMeasurements stages each value and commits it only
 * for an accepted line.
 */
#include "input/AddressFileLoader.h"

#include <stdexcept>

#include "definition/FieldDeclaration.h"
#include "input/CharRules.h"
#include "input/DataFile.h"
#include "input/DataFileLines.h"
#include "input/LineMeasurements.h"
#include "input/RangeValidity.h"
#include "platform/CharClasses.h"
#include "platform/Text.h"

namespace Kavo {

namespace {

// Longer values are cut rather than refused. The limits count UTF-16 units: 64 for ordinary
// fields, 512 for output-only fields.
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

// Cuts value to its first `length` units, one fewer when the cut would split a surrogate pair
// (a lone half would then refuse the line as unprintable).
void truncateValue(std::u16string& value, std::size_t length) {
  // Callers pass a length below value.size(), so value[length] exists. Example: with length 64, a
  // high surrogate at index 63 and its low half at 64, the value keeps 63 units.
  if (isHighSurrogate(value[length - 1]) && isLowSurrogate(value[length])) --length;
  value.resize(length);
}

// Reads field i of the current line into the record and stages its measurements. Null, or the
// reason the value is refused.
const char* readField(Log& log, const FieldSlot& slot, std::size_t i, const std::u16string& nullKeyword,
                      std::uint32_t lineNumber, LineMeasurements& measurements) {
  Field& field = *slot.field;
  if (slot.ranged) {
    RangedValue& v = *slot.ranged;
    // A reader refusal returns at once, before the null keyword and range checks.
    if (const char* reason = slot.reader->readRangedValue(slot.rangeTypeReader, v)) [[unlikely]]
      return reason;
    // Each bound is compared with the null keyword on its own, so a range with one empty end can
    // remain.
    if (sameText(v.lowerBound, nullKeyword)) v.lowerBound.clear();
    if (sameText(v.upperBound, nullKeyword)) v.upperBound.clear();
    // Two empty bounds form an empty range and skip isValidRange. A single empty bound is still
    // checked.
    if (!(v.lowerBound.empty() && v.upperBound.empty()) &&
        !isValidRange(v.lowerBound, v.upperBound, v.rangeType))
      return "Range is invalid";
    // The staging result becomes the field's outcome: null accepts it, a text refuses the line.
    return measurements.stageRange(i, v.lowerBound, v.upperBound);
  }

  std::u16string& value = *slot.value;
  if (const char* reason = slot.reader->readValue(value)) [[unlikely]]
    return reason;
  // A null-keyword value is stored empty and is never truncated or warned about.
  if (sameText(value, nullKeyword)) {
    value.clear();
  } else if (field.isOutputOnlyField()) {
    // Output-only fields get the larger limit, and their warning omits the value text.
    if (value.size() > kMaxOutputOnlyLength) {
      truncateValue(value, kMaxOutputOnlyLength);
      log.CreateLogLine(LogLevel::Warning) << "Output only field " << field.name() << " on line " << lineNumber
                                           << " was truncated to 512 characters";
    }
  } else if (value.size() > kMaxValueLength) {
    truncateValue(value, kMaxValueLength);
    // The warning shows the value after the cut, i.e. its first 64 units.
    log.CreateLogLine(LogLevel::Warning) << "Field " << field.name() << " on line " << lineNumber
                                         << " was truncated to 64 characters (" << value << ")";
  }
  // Ordinary and output-only values alike go through stageValue, and its result decides the field.
  return measurements.stageValue(i, value);
}


// Readers of one field of a fixed-width file, from its placement attributes.
void addFixedReaders(const FieldElement& element, const FieldPtr& field,
                     const std::shared_ptr<FixedCadLineReader>& line, AddressFile& file) {
  // Plain fields and ranged fields with a delimiter read one column span. A ranged field without a
  // delimiter reads its bounds from two spans, which RangedNoDelimiterCadFieldReader combines.
  // Attributes of the other layout are refused rather than ignored.
  if (!field->isRanged() || field->rangeDelimiter() != 0) {
    if (field->isRanged() && (element.beginColLwrBound.isPresent() || element.endColLwrBound.isPresent() ||
                              element.beginColUprBound.isPresent() || element.endColUprBound.isPresent()))
      throw std::logic_error(
          "Cannot specify beginColLwrBound, endColLwrBound, beginColUprBound, or endColUprBound if a range "
          "delimiter is defined; use beginCol and endCol instead");
    const std::uint32_t beginCol = requireNumber(element.beginCol, "beginCol");
    const std::uint32_t endCol = requireNumber(element.endCol, "endCol");
    file.fieldReaders.push_back(std::make_shared<FixedCadFieldReader>(field, line, beginCol, endCol));
  } else {
    if (element.beginCol.isPresent() || element.endCol.isPresent())
      throw std::logic_error(
          "Cannot specify beginCol or endCol if a range delimiter is not defined; use beginColLwrBound, "
          "endColLwrBound, beginColUprBound, and endColUprBound instead");
    const std::uint32_t lowerBegin = requireNumber(element.beginColLwrBound, "beginColLwrBound");
    const std::uint32_t lowerEnd = requireNumber(element.endColLwrBound, "endColLwrBound");
    const std::uint32_t upperBegin = requireNumber(element.beginColUprBound, "beginColUprBound");
    const std::uint32_t upperEnd = requireNumber(element.endColUprBound, "endColUprBound");
    auto lower = std::make_shared<FixedCadFieldReader>(field, line, lowerBegin, lowerEnd);
    auto upper = std::make_shared<FixedCadFieldReader>(field, line, upperBegin, upperEnd);
    file.fieldReaders.push_back(std::make_shared<RangedNoDelimiterCadFieldReader>(field, lower, upper));
  }
  // The range-type column is optional. Without it no map entry is made, and readAddressFile leaves
  // that field's rangeTypeReader null. Once the column is given, all three letters are required.
  if (field->isRanged() && element.rangeTypeCol.isPresent()) {
    const std::uint32_t column = requireNumber(element.rangeTypeCol, "rangeTypeCol");
    const char16_t even = charAttribute(element.rangeTypeCharEven, "rangeTypeCharEven");
    const char16_t odd = charAttribute(element.rangeTypeCharOdd, "rangeTypeCharOdd");
    const char16_t both = charAttribute(element.rangeTypeCharBoth, "rangeTypeCharBoth");
    file.rangeTypeReaders[field] = std::make_shared<FixedRangeTypeReader>(even, odd, both, line, column);
  }
}

// Readers of one field of a delimited file, from its placement attributes.
void addDelimitedReaders(const FieldElement& element, const FieldPtr& field,
                         const std::shared_ptr<DelimitedCadLineReader>& line, AddressFile& file) {
  // Same split as the fixed-width case: one position, or two bound positions when there is no
  // range delimiter.
  if (!field->isRanged() || field->rangeDelimiter() != 0) {
    if (field->isRanged() && (element.positionLwrBound.isPresent() || element.positionUprBound.isPresent()))
      throw std::logic_error(
          "Cannot specify positionLwrBound or positionUprBound if a range delimiter is defined; use position "
          "instead");
    const std::uint32_t position = requireNumber(element.position, "position");
    file.fieldReaders.push_back(std::make_shared<DelimitedCadFieldReader>(field, line, position));
  } else {
    if (element.position.isPresent())
      throw std::logic_error(
          "Cannot specify position if a range delimiter is not defined; use positionLwrBound and "
          "positionUprBound instead");
    const std::uint32_t lowerPosition = requireNumber(element.positionLwrBound, "positionLwrBound");
    const std::uint32_t upperPosition = requireNumber(element.positionUprBound, "positionUprBound");
    auto lower = std::make_shared<DelimitedCadFieldReader>(field, line, lowerPosition);
    auto upper = std::make_shared<DelimitedCadFieldReader>(field, line, upperPosition);
    file.fieldReaders.push_back(std::make_shared<RangedNoDelimiterCadFieldReader>(field, lower, upper));
  }
  // Optional, as in the fixed-width case. The reader is keyed by field so readAddressFile can find
  // it per slot.
  if (field->isRanged() && element.rangeTypePosition.isPresent()) {
    const std::uint32_t position = requireNumber(element.rangeTypePosition, "rangeTypePosition");
    const char16_t even = charAttribute(element.rangeTypeCharEven, "rangeTypeCharEven");
    const char16_t odd = charAttribute(element.rangeTypeCharOdd, "rangeTypeCharOdd");
    const char16_t both = charAttribute(element.rangeTypeCharBoth, "rangeTypeCharBoth");
    file.rangeTypeReaders[field] = std::make_shared<DelimitedRangeTypeReader>(even, odd, both, line, position);
  }
}

// At least one query field, at least one other field, and at least one field that is neither a
// query nor a normalize field, among all address fields of the registry.
void checkQueryFields(const FieldRegistry& registry, std::size_t queryCount, std::size_t normalizeOnlyCount) {
  // n counts every non-word-list field the registry holds so far, while the two counts cover only
  // this file's elements. Example: three registered fields, and this file declares one query field
  // and two normalize-only fields; 1 + 2 == 3 throws.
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
bool loadAddressFile(const AddressFileElement& element, AddressFile& file, bool isFirstFile,
                     std::set<char32_t>& nonOcrCharacters, DbCreator& sink, std::int32_t recordLimit, Log& log,
                     LoadMode mode) {
  const bool fixed = element.kind == AddressFileKind::FixedWidth;
  const bool delimited = element.kind == AddressFileKind::Delimited;
  std::shared_ptr<FixedCadLineReader> fixedLine;
  std::shared_ptr<DelimitedCadLineReader> delimitedLine;
  // Errors of the element's own attributes name the element; the "Error loading" line names only
  // the path.
  const std::string where = element.description();
  if (fixed) {
    log.CreateLogLine(LogLevel::Info) << "Loading fixed-width address file " << file.path;
    logFileReport(log, file.path);
    // Fixed-width columns are counted from the start of the line, and trimming would shift them.
    file.keepWhitespace = true;
    const bool allowShortLines = requireBool(element.allowShortLines, "allowShortLines", where);
    file.lineReader = fixedLine = std::make_shared<FixedCadLineReader>(allowShortLines);
  } else if (delimited) {
    log.CreateLogLine(LogLevel::Info) << "Loading delimited address file " << file.path;
    logFileReport(log, file.path);
    const char16_t delimiter = charAttribute(element.fieldDelimiter, "fieldDelimiter", where);
    if (!isPrintChar(delimiter) && delimiter != u'\t')
      throw std::invalid_argument("Invalid field delimiter for address file " + toNarrow(file.path) + " (" +
                                  describeChar(delimiter) + " is neither printable nor a tab)");
    // A blank delimiter (the tab, the space, or another blank such as U+3000) would be trimmed
    // away with the empty columns at either end of a line.
    file.keepWhitespace = isSpaceChar(delimiter);
    // The same reader object is shared by the file and by every field reader built below.
    file.lineReader = delimitedLine = std::make_shared<DelimitedCadLineReader>(delimiter);
  }
  if (fixed || delimited) checkCharEncodingText(element);

  std::size_t queryCount = 0, normalizeOnlyCount = 0;
  if (fixed || delimited) {
    for (const FieldElement& fieldElement : element.fields) {
      // A failure in fieldProperties or the registry throws up to loadAddressFiles as "Error
      // loading". Only reader errors are logged here with the field's name.
      const FieldPtr field = loadFieldElement(fieldElement, sink.registry(), isFirstFile);
      // A field with both flags counts only as a query field, so normalizeOnlyCount holds fields
      // with isNormalizeField alone.
      if (field->isQueryField())
        ++queryCount;
      else if (field->isNormalizeField())
        ++normalizeOnlyCount;
      try {
        if (fixed)
          addFixedReaders(fieldElement, field, fixedLine, file);
        else
          addDelimitedReaders(fieldElement, field, delimitedLine, file);
      } catch (const std::exception& e) {
        log.CreateLogLine(LogLevel::Error) << (fixed ? "Fixed-width field \"" : "Delimited field \"") << field->name()
                                           << "\" is invalid: " << e.what();
        return false;
      }
    }
  }
  // For an element of neither kind no field was read, so queryCount is 0 and this throws.
  checkQueryFields(sink.registry(), queryCount, normalizeOnlyCount);

  // Check mode stops once the data file opens with its encoding and adds no record.
  const bool loaded = mode == LoadMode::kCheckOnly ? checkDataFile(log, file.path, file.charEncoding)
                                                   : readAddressFile(log, file, nonOcrCharacters, recordLimit, sink);
  if (!loaded) {
    log.CreateLogLine(LogLevel::Error) << "Cannot load address file";
    return false;
  }
  return true;
}

}  // namespace

bool loadAddressFiles(const DefinitionModel& definition, std::set<char32_t>& nonOcrCharacters, DbCreator& sink,
                      std::int32_t recordLimit, Log& log, LoadMode mode) {
  bool isFirstFile = true;
  // The first element that fails ends the stage, and later files are not read.
  for (const AddressFileElement& element : definition.addressFiles) {
    AddressFile file;
    file.path = dataFilePath(definition.definitionFolder, element.fileName);
    file.charEncoding = element.charEncoding;
    file.commentPrefix = element.commentLinePrefix.value_or(u"");
    file.nullKeyword = element.nullKeyword.value_or(u"");
    try {
      if (!loadAddressFile(element, file, isFirstFile, nonOcrCharacters, sink, recordLimit, log, mode)) return false;
    } catch (const std::exception& e) {
      log.CreateLogLine(LogLevel::Error) << "Error loading " << file.path << ": " << e.what();
      return false;
    }
    // Cleared only after a successful file, so every later element is checked against the first
    // file's fields.
    isFirstFile = false;
  }
  // Runs once, after all address files have loaded.
  sink.updateFieldStatistics();
  return true;
}

bool readAddressFile(Log& log, const AddressFile& file, std::set<char32_t>& nonOcr, std::int32_t recordLimit,
                     DbCreator& sink, IgnoredLineReporter* reporter) {
  // Checked before the file is opened, so an element without readers opens nothing.
  if (file.fieldReaders.empty()) {
    log.CreateLogLine(LogLevel::Error) << "No fields defined";
    return false;
  }
  DataFileLines lines(log, file.keepWhitespace ? LineForm::kAsRead : LineForm::kTrimmed, file.commentPrefix,
                      recordLimit, reporter);
  if (!lines.open(file.path, file.charEncoding)) return false;
  // Lines cut short by an editor fail on their last columns: the summary names the attribute
  // that reads them as blanks.
  const auto* fixedLine = dynamic_cast<const FixedCadLineReader*>(file.lineReader.get());
  if (fixedLine && !fixedLine->allowShortLines()) lines.setReasonHint(&allowShortLinesHint);

  const FieldRegistry& registry = sink.registry();
  // One record, sized by the registry's slot counts, is reused for every line. Only the slots of
  // this file's fields are ever overwritten, and the others keep their initial contents.
  DbRecord record(registry.valueSlotCount(), registry.rangedSlotCount());
  OutputOnlyValues outputOnly;
  std::vector<FieldSlot> slots;
  std::vector<Field*> fields;
  slots.reserve(file.fieldReaders.size());
  for (const CadFieldReaderPtr& fieldReader : file.fieldReaders) {
    const FieldPtr& field = fieldReader->field();
    FieldSlot slot{fieldReader.get(), field.get(), nullptr, nullptr, nullptr};
    if (field->isRanged()) {
      // at() checks the field's id against the slot counts taken above.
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

  for (std::u16string_view line; lines.next(line);) {
    const LineCheck check = file.lineReader->setLine(line);
    if (check.warning) lines.reportLineWarning(check.warning);
    if (check.refusal) [[unlikely]] {  // before any value was staged
      lines.reportIgnored({}, check.refusal);
      continue;
    }
    const char* reason = nullptr;
    std::size_t i = 0;
    // Stops at the first refused field, and i then names that field. Values staged for earlier
    // fields are discarded with the line.
    for (; i < slots.size(); ++i) {
      reason = readField(log, slots[i], i, file.nullKeyword, lines.lineNumber(), measurements);
      if (reason) [[unlikely]]
        break;
    }
    if (reason) [[unlikely]] {
      lines.reportIgnored(slots[i].field->name(), reason);
      measurements.discard();
      continue;
    }
    // The line is counted, handed to the sink, then committed. If the sink throws, the line's
    // measurements are never committed.
    lines.countRecord();
    sink.addAddressRecord(record, outputOnly);
    measurements.commit(nonOcr);
  }
  // failed() is tested first, so a failed read never reaches the summary, whose result reflects
  // the records added.
  if (lines.failed()) return false;
  return lines.logSummary("address records");
}

}  // namespace Kavo
