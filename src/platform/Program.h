// Facts about the running program and the machine.
#pragma once

#include <cstdint>
#include <string>

namespace Kavo {

// File version (major, minor, build, revision) then product version in the same order.
struct ProgramVersion {
  std::uint16_t fileMajor = 0, fileMinor = 0, fileBuild = 0, fileRevision = 0;
  std::uint16_t productMajor = 0, productMinor = 0, productBuild = 0, productRevision = 0;

  // The four file-version numbers joined by ".", for example "1.0.0.0".
  std::string text() const;
  std::u16string wideText() const;
};

// The version compiled in from the build (CMake's project version, four numbers).
ProgramVersion GetProgramVersion();

// Full path of the program file (/proc/self/exe); empty when it cannot be read.
std::u16string GetProgramPath();

// The machine's host name; "UNKNOWN" when it cannot be read.
std::u16string getComputerName();

// The machine-wide folder for default log files, "/var/tmp/Vessik/" + product + "/" + subfolder
// + "/", created with mode 1777 (everyone may create files there, nobody may delete another's).
// Throws std::runtime_error "Cannot create directory - error " + number when it cannot be made.
std::u16string CreateLogFolder(const std::u16string& product, const std::u16string& subfolder);

// Writes UTF-16 text to standard output as UTF-8 (works on a terminal and when redirected).
void writeConsole(const std::u16string& text);

}  // namespace Kavo
