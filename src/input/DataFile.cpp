/*
 * Helpers the data-file loaders call around reading: dataFilePath turns a definition's file name
 * into a path, checkCharEncodingText validates an encoding attribute before a file is opened,
 * logFileReport logs a file's size and modification date, and writeProgress writes console
 * progress.
 */
#include "input/DataFile.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "input/CharEncoding.h"
#include "platform/FileSystem.h"

namespace Kavo {

std::u16string dataFilePath(const std::u16string& definitionFolder, const std::string& fileName) {
  std::string portable = fileName;
  std::replace(portable.begin(), portable.end(), '\\', '/');
  const std::filesystem::path name(portable);
  if (definitionFolder.empty() || name.is_absolute()) return fromFsPath(name);
  return fromFsPath(toFsPath(definitionFolder) / name);
}

void logFileReport(Log& log, const std::u16string& path) {
  if (!fileExists(path)) throw std::runtime_error("File does not exist");
  const std::uintmax_t size = fileSize(path);
  std::time_t modified;
  try {
    modified = fileModificationTime(path);
  } catch (const std::filesystem::filesystem_error&) {
    throw std::runtime_error("Cannot get last write time");
  }
  std::tm utc{};
  // gmtime_r fills the caller's tm, so the date and time below are in UTC.
  if (gmtime_r(&modified, &utc) == nullptr) throw std::runtime_error("Cannot get last write time");
  char date[32], time[16];
  std::strftime(date, sizeof date, "%m/%d/%Y", &utc);
  std::strftime(time, sizeof time, "%H:%M", &utc);

  auto line = log.CreateLogLine(LogLevel::Info);
  line << "File size ";
  // Sizes are whole kilobytes rounded down: 5000 bytes gives 5000 / 1024 = 4, written "4 kB".
  if (size < 1024)
    line << "<1 kB";
  else
    line << size / 1024 << " kB";
  line << ", last modified on " << date << " at " << time << " UTC";
}

void checkCharEncodingText(const DataFileElement& element) {
  const std::string& text = element.charEncoding;
  // Autodetect is not an encoding name, so it is accepted without parsing.
  if (text == kAutodetect) return;
  try {
    parseCharEncoding(text);
  } catch (const std::invalid_argument& e) {
    // The parser's message is kept, and the refused text, the element and the accepted names are
    // added to it.
    throw std::invalid_argument(std::string(e.what()) + " \"" + text + "\" in " + element.description() +
                                " (use Windows-1252, UTF-8, UTF-16LE, UTF-16BE or Autodetect)");
  }
}

void writeProgress(std::uint32_t lineNumber) {
  // With 25000 lines, 25000 / 1000 gives "...25k lines read...".
  std::printf("...%uk lines read...\t\r", static_cast<unsigned>(lineNumber / 1000));
  // No newline follows the text, so the flush is needed for it to appear at once.
  std::fflush(stdout);
}

}  // namespace Kavo
