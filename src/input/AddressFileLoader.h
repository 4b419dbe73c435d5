// The address-file loader: reads every address file of the directory definition and hands each
// valid line as one record to the sink. A bad line is logged and ignored; a file that cannot be
// decoded, yields no record or is declared wrongly ends the address stage.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "definition/DefinitionModel.h"
#include "definition/Field.h"
#include "input/CadFieldReader.h"
#include "input/CadLineReader.h"
#include "input/DataFileLines.h"
#include "input/IgnoredLineReporter.h"
#include "input/RangeTypeReader.h"
#include "log/KavoLog.h"
#include "sinks/DbCreator.h"

namespace Kavo {

// Range-type readers of the ranged fields that have a range-type column.
using RangeTypeReaders = std::unordered_map<FieldPtr, RangeTypeReaderPtr>;

// Everything readAddressFile needs about one address file; built by the loader from the file's
// element of the definition model.
struct AddressFile {
  std::u16string path;
  std::u16string commentPrefix;  // empty: no comment lines
  std::u16string nullKeyword;    // a value equal to it is stored as empty
  std::string charEncoding;      // the charEncoding attribute text
  bool keepWhitespace = true;    // lines are not trimmed (fixed-width, or a blank delimiter)
  std::shared_ptr<CadLineReader> lineReader;
  std::vector<CadFieldReaderPtr> fieldReaders;  // in the order of the field elements
  RangeTypeReaders rangeTypeReaders;
};

// Reads every address file of the definition, in document order, into the sink; the first file
// creates the fields, later files must repeat some of them with the same properties. Calls the
// sink's updateFieldStatistics after the last file. recordLimit is compared unsigned (-1: none).
// The characters (code points) of accepted values that an OCR front end may not produce are added to
// nonOcrCharacters. Logs as it reaches each file; false after the failure was logged.
// LoadMode::kCheckOnly makes every check and message up to the opened file with its encoding,
// reads no line and adds no record.
bool loadAddressFiles(const DefinitionModel& definition, std::set<char32_t>& nonOcrCharacters, DbCreator& sink,
                      std::int32_t recordLimit, Log& log, LoadMode mode = LoadMode::kRead);

// The read loop of one file: decodes, skips blank and comment lines, reads every field, checks
// and normalises the values, hands each record to the sink. The statistics and the non-OCR
// characters are those of the accepted lines only: an ignored line adds nothing to either.
// Ignored lines go to reporter (null: the log). True when at least one record was added.
// Encoding errors and sink errors are thrown.
bool readAddressFile(Log& log, const AddressFile& file, std::set<char32_t>& nonOcrCharacters, std::int32_t recordLimit,
                     DbCreator& sink, IgnoredLineReporter* reporter = nullptr);

}  // namespace Kavo
