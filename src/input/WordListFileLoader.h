// The word-list loader: each word-list file creates a word-list field and gives the sink the
// sorted set of its distinct values, one value per line.
#pragma once

#include <cstdint>
#include <string>

#include "definition/DefinitionModel.h"
#include "definition/Field.h"
#include "input/DataFileLines.h"
#include "log/KavoLog.h"
#include "sinks/DbCreator.h"

namespace Kavo {

// Reads every "WordListFile" of the definition, in document order, then calls the sink's
// updateFieldStatistics. recordLimit counts distinct words, compared unsigned. False after the
// failure was logged. LoadMode::kCheckOnly creates the fields, makes every check and message up to
// the opened file with its encoding and reads no line.
bool loadWordListFiles(const DefinitionModel& definition, DbCreator& sink, std::int32_t recordLimit, Log& log,
                       LoadMode mode = LoadMode::kRead);

// The read loop of one file: every line trimmed, collapsed and folded; a value longer than 64
// units fails the file. True when at least one value was read and handed to the sink. Encoding
// errors are thrown.
bool readWordListFile(Log& log, const std::u16string& path, const std::u16string& commentPrefix,
                      const std::string& charEncoding, const FieldPtr& field, std::int32_t recordLimit,
                      DbCreator& sink);

}  // namespace Kavo
