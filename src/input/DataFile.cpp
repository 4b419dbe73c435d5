#include "input/DataFile.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "platform/FileSystem.h"

namespace Kavo {

std::u16string dataFilePath(const std::u16string& definitionFolder, const std::string& fileName) {
  const std::filesystem::path name(fileName);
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
  if (gmtime_r(&modified, &utc) == nullptr) throw std::runtime_error("Cannot get last write time");
  char date[32], time[16];
  std::strftime(date, sizeof date, "%m/%d/%Y", &utc);
  std::strftime(time, sizeof time, "%H:%M", &utc);

  auto line = log.CreateLogLine(LogLevel::Info);
  line << "File size ";
  if (size < 1024)
    line << "<1 kB";
  else
    line << size / 1024 << " kB";
  line << ", last modified on " << date << " at " << time << " UTC";
}

std::u16string widenSingleByte(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out)
    if (c > 0xFF) c = u'?';
  return out;
}

void writeProgress(std::uint32_t lineNumber) {
  std::printf("...%uk lines read...\t\r", static_cast<unsigned>(lineNumber / 1000));
  std::fflush(stdout);
}

}  // namespace Kavo
