// Helpers shared by the loaders of address, alias and word-list files: where a data file lies,
// the size-and-date line logged for it, comment lines and the console progress text. The line
// loop itself is DataFileLines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "definition/DefinitionModel.h"
#include "log/KavoLog.h"

namespace Kavo {

// The path of a data file named in the definition: a relative name is joined to the definition
// folder (when that is known); an absolute name (starting with "/") is used as it is. A backslash
// separates folders like a slash, for definitions written on Windows ("data\us.txt").
std::u16string dataFilePath(const std::u16string& definitionFolder, const std::string& fileName);

// Checks the element's charEncoding text before its file is opened: one of the encoding names or
// "Autodetect". Otherwise std::invalid_argument "Invalid character encoding type string "<text>"
// in <element> (use Windows-1252, UTF-8, UTF-16LE, UTF-16BE or Autodetect)". The UTF-32 names pass
// here; reading such a file is refused later.
void checkCharEncodingText(const DataFileElement& element);

// Logs at Info "File size N kB, last modified on mm/dd/yyyy at HH:MM UTC" ("<1 kB" below 1024
// bytes). Throws std::runtime_error "File does not exist" / "Cannot get last write time"; a failing
// existence query throws std::filesystem::filesystem_error.
void logFileReport(Log& log, const std::u16string& path);

// Whether line is a comment: prefix not empty and line starts with exactly it.
inline bool isCommentLine(std::u16string_view line, std::u16string_view prefix) {
  return !prefix.empty() && line.size() >= prefix.size() && line.compare(0, prefix.size(), prefix) == 0;
}

// Writes "...Nk lines read...\t\r" (N = lineNumber / 1000) to standard output, so that the next
// progress text overwrites it.
void writeProgress(std::uint32_t lineNumber);

}  // namespace Kavo
