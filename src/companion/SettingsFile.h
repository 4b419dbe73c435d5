// The settings file: an ASCII XML skeleton (CR LF lines) that names the directory data file, the
// address patterns file and, when there is one, the character match table, for the matching
// product that uses them.
#pragma once

#include <ctime>
#include <string>

namespace Kavo {

// Creates the settings file at settingsPath from the three file names (last path components; the
// table name empty when there is no table) and the time generatedAt (in local time). The names
// are XML-escaped, characters outside ASCII written as character references. The table element
// is written inside a comment; there every "-" that follows another "-" is written as "&#45;", so
// the file stays well-formed and the element, once uncommented, names the real table. Never
// replaces an existing file. Throws std::runtime_error when the file exists already or cannot be
// created or written (a partly written file is removed).
void WriteSettingsFile(const std::u16string& settingsPath, const std::u16string& dataFileName,
                       const std::u16string& patternsFileName, const std::u16string& charMatchTableName,
                       std::time_t generatedAt);

}  // namespace Kavo
