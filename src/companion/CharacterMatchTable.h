// The character match table: a UTF-8 text file (byte-order mark, CR LF) listing every character of
// the address and alias data that an OCR front end may not produce, each with an empty mapping
// that the data preparer completes by hand. The characters are code points, listed in ascending
// order; one above U+FFFF is one entry ("** U+20b9f").
#pragma once

#include <ctime>
#include <set>
#include <string>

#include "log/KavoLog.h"

namespace Kavo {

// Writes the table at tablePath; its header names the definition file, the directory's name and
// version (UTF-8) and the time generatedAt (in UTC). An entry already there is first moved to the
// path with its extension removed followed by "_old.txt" (replacing an older backup); failures of
// that move throw std::filesystem::filesystem_error ("exists", "remove", "rename"). Returns true
// when there was nothing to write (no file is created) or the file was written; false, after an
// Error line, when the file cannot be created or written (a partly written file is removed),
// including a table name longer than the file system allows.
bool WriteCharacterMatchTable(const std::set<char32_t>& nonOcrCharacters, const std::u16string& tablePath,
                              const std::u16string& definitionPath, const std::string& dataName,
                              const std::string& dataVersion, std::time_t generatedAt, Log& log);

}  // namespace Kavo
