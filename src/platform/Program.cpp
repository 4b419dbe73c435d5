/*
 * Answers questions about the program and the host from the compiled-in version numbers,
 * /proc/self/exe, gethostname and a fixed folder under /var/tmp. It converts between byte strings
 * and UTF-16 with platform/Text.h.
 */
#include "platform/Program.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <stdexcept>

#include "BuildConfig.h"
#include "platform/Text.h"

namespace Kavo {

std::string ProgramVersion::text() const {
  return std::to_string(fileMajor) + "." + std::to_string(fileMinor) + "." + std::to_string(fileBuild) + "." +
         std::to_string(fileRevision);
}

std::u16string ProgramVersion::wideText() const { return widenBytes(text()); }

ProgramVersion GetProgramVersion() {
  ProgramVersion v;
  // File and product versions both come from the same four build numbers.
  v.fileMajor = v.productMajor = KAVO_PROGRAM_VERSION_MAJOR;
  v.fileMinor = v.productMinor = KAVO_PROGRAM_VERSION_MINOR;
  v.fileBuild = v.productBuild = KAVO_PROGRAM_VERSION_BUILD;
  v.fileRevision = v.productRevision = KAVO_PROGRAM_VERSION_REVISION;
  return v;
}

std::u16string GetProgramPath() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  return fromNativePath(std::string_view(buf, static_cast<size_t>(n)));
}

std::u16string getComputerName() {
  char buf[256];
  if (gethostname(buf, sizeof buf) != 0) return u"UNKNOWN";
  // gethostname need not terminate a truncated name, so the last byte is forced to zero.
  buf[sizeof buf - 1] = '\0';
  return toWide(buf);
}

std::u16string CreateLogFolder(const std::u16string& product, const std::u16string& subfolder) {
  std::string path = "/var/tmp/Vessik";
  // The empty first part creates the base folder itself; each later part adds one level, so
  // product X and subfolder Y create base, then base/X, then base/X/Y.
  for (const std::string& part : {std::string(), "/" + toNarrow(product), "/" + toNarrow(subfolder)}) {
    path += part;
    if (mkdir(path.c_str(), 01777) == 0) {
      chmod(path.c_str(), 01777);  // mkdir applies the umask
    } else if (errno != EEXIST) {
      throw std::runtime_error("Cannot create directory - error " + std::to_string(errno));
    }
  }
  return toWide(path + "/");
}

void writeConsole(const std::u16string& text) {
  if (text.empty()) return;
  std::string utf8 = toNarrow(text);
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fflush(stdout);
}

}  // namespace Kavo
