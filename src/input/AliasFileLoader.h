// The alias-file loader: reads every alias file of the directory definition and hands each alias
// line (a canonical value and its aliases) to the sink, which accepts it when the canonical value
// is a value of the field. A bad or rejected line is logged and skipped.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "definition/DefinitionModel.h"
#include "definition/Field.h"
#include "input/AliasLineReader.h"
#include "input/DataFileLines.h"
#include "input/IgnoredLineReporter.h"
#include "log/KavoLog.h"
#include "sinks/DbCreator.h"

namespace Kavo {

// Reads every alias file of the definition, in document order, into the sink, then calls the
// sink's updateFieldStatistics. recordLimit counts alias lines, rejected ones included, compared
// unsigned. False after the failure was logged. LoadMode::kCheckOnly makes every check and
// message up to the opened file with its encoding and reads no line.
bool loadAliasFiles(const DefinitionModel& definition, DbCreator& sink, std::int32_t recordLimit, Log& log,
                    LoadMode mode = LoadMode::kRead);

// The names of the fields that the definition's alias files belong to (the text of each alias
// file element's field element), read from the definition alone, before any data file is
// loaded: the validating sink keeps these fields' values to reject the aliases the database
// writer rejects. An alias file element without a field element names none.
std::set<std::string> aliasedFieldNames(const DefinitionModel& definition);

// The read loop of one alias file; lineReader may be null (no reader for the element), which
// fails. Ignored lines go to reporter (null: the log); a sink error while a line is handed over
// ignores that line. True when at least one alias line was read. Encoding errors are thrown.
bool readAliasFile(Log& log, const std::u16string& path, const std::u16string& commentPrefix,
                   const std::string& charEncoding, bool keepWhitespace, const AliasLineReader* lineReader,
                   const FieldPtr& field, std::int32_t recordLimit, DbCreator& sink,
                   IgnoredLineReporter* reporter = nullptr);

}  // namespace Kavo
