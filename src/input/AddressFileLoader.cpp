#include "input/AddressFileLoader.h"

#include <stdexcept>

#include "input/CharRules.h"
#include "input/DataFile.h"
#include "input/RangeValidity.h"
#include "input/TextFileReader.h"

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

void readField(Log& log, const FieldSlot& slot, const std::u16string& nullKeyword, std::uint32_t lineNumber,
               std::set<char16_t>& nonOcr) {
  Field& field = *slot.field;
  if (slot.ranged) {
    RangedValue& v = *slot.ranged;
    slot.reader->readRangedValue(slot.rangeTypeReader, v);
    if (v.lowerBound == nullKeyword) v.lowerBound.clear();
    if (v.upperBound == nullKeyword) v.upperBound.clear();
    if (!(v.lowerBound.empty() && v.upperBound.empty()) &&
        !isValidRange(v.lowerBound, v.upperBound, static_cast<int>(v.rangeType)))
      throw std::out_of_range("Range is invalid");
    checkValueCharacters(v.lowerBound, nonOcr);
    checkValueCharacters(v.upperBound, nonOcr);
    field.updateStatistics(v.lowerBound);
    if (!v.upperBound.empty()) field.updateMaxLength(v.upperBound);
    return;
  }

  std::u16string& value = *slot.value;
  slot.reader->readValue(value);
  if (value == nullKeyword) {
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
  checkValueCharacters(value, nonOcr);
  field.updateStatistics(value);
}

}  // namespace

bool readAddressFile(Log& log, const AddressFile& file, std::set<char16_t>& nonOcr, std::int32_t recordLimit,
                     DbCreator& sink) {
  if (file.fieldReaders.empty()) {
    log.CreateLogLine(LogLevel::Error) << "No fields defined";
    return false;
  }
  TextFileReader reader;
  if (!reader.open(file.path)) {
    log.CreateLogLine(LogLevel::Error) << "Cannot open " << file.path;
    return false;
  }
  applyCharEncoding(log, reader, file.charEncoding);

  std::u16string line;
  bool haveLine;
  try {
    haveLine = reader.readLine(line);
  } catch (const std::exception& e) {
    log.CreateLogLine(LogLevel::Error) << "Fatal error reading first line: " << e.what();
    return false;
  }
  if (file.keepWhitespace) {
    if (!line.empty() && line[0] == u'\uFEFF') line.erase(0, 1);
  } else {
    trimSpaces(line);
  }

  const FieldRegistry& registry = sink.registry();
  DbRecord record(registry.valueSlotCount(), registry.rangedSlotCount());
  OutputOnlyValues outputOnly;
  std::vector<FieldSlot> slots;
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
  }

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
        for (const FieldSlot& slot : slots) {
          try {
            readField(log, slot, file.nullKeyword, lineNumber, nonOcr);
          } catch (const std::exception& e) {
            throw std::runtime_error("Cannot read " + slot.field->name() + " - " + e.what());
          }
        }
      } catch (const std::exception& e) {
        log.CreateLogLine(LogLevel::Warning) << "Line " << lineNumber << " ignored: " << e.what();
        ok = false;
      }
      if (ok) {
        ++records;
        sink.addAddressRecord(record, outputOnly);
      }
    }

    try {
      haveLine = reader.readLine(line);
    } catch (const std::exception& e) {
      log.CreateLogLine(LogLevel::Error) << "Fatal error reading line " << lineNumber + 1 << ": " << e.what();
      return false;
    }
    if (!file.keepWhitespace) trimSpaces(line);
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
