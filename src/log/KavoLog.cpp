#include "log/KavoLog.h"

#include <filesystem>
#include <iostream>
#include <mutex>
#include <sstream>
#include <stdexcept>

#include "platform/FileSystem.h"
#include "platform/Program.h"
#include "platform/Text.h"

namespace Kavo {

namespace {

std::recursive_mutex& instanceLock() {
  static std::recursive_mutex lock;
  return lock;
}

std::shared_ptr<KavoLog>& currentInstance() {
  static std::shared_ptr<KavoLog> instance;
  return instance;
}

std::u16string& currentBase() {
  static std::u16string base;
  return base;
}

const std::u16string kLatestSuffix = u"_latest.txt";
const std::u16string kOldSuffix = u"_old.txt";

std::u16string joinPath(const std::u16string& directory, const std::u16string& name) {
  return fromFsPath(toFsPath(directory) / toFsPath(name));
}

std::string quoted(const std::filesystem::path& p) {
  std::ostringstream out;
  out << p;  // the standard quoted form: double quotes, \" and \\ escaped
  return out.str();
}

}  // namespace

std::shared_ptr<Vessiklog::basic_logfilestream<char16_t>> AddFileStream(MasterLog& master, const std::u16string& base,
                                                                          std::uint32_t maxSize, bool writeSeparator,
                                                                          const std::u16string& latestSuffix,
                                                                          const std::u16string& oldSuffix) {
  auto stream = std::make_shared<Vessiklog::basic_logfilestream<char16_t>>(base, maxSize, writeSeparator,
                                                                            latestSuffix, oldSuffix);
  Vessiklog::basic_logfilestream<char16_t>* raw = stream.get();
  master.AddStream(stream, [raw] { raw->Rotate(); });
  return stream;
}

std::u16string DefaultLogName() {
  std::u16string program = GetProgramPath();
  if (program.empty()) return u"Kavo";
  return fromFsPath(toFsPath(program).stem()) + u"-Kavo";
}

KavoLog::KavoLog(const std::u16string& base)
    : master(std::make_shared<MasterLog>()), log(master, u"KAVO") {
  consoleStream = std::make_shared<Vessiklog::WideConsoleStream>();
  master->AddStream(consoleStream);
  master->SetLevel(3);

  std::filesystem::path basePath = toFsPath(base);
  std::filesystem::path parent = basePath.parent_path();
  try {
    if (!parent.empty()) std::filesystem::create_directories(parent);
  } catch (const std::exception&) {
    throw std::runtime_error("Cannot create directory " + quoted(parent) + " for log " +
                             quoted(basePath.filename()));
  }
  try {
    fileStream = AddFileStream(*master, base, 4294967295u, true, kLatestSuffix, kOldSuffix);
  } catch (const std::exception& e) {
    std::cout << "Cannot create log file stream " << toNarrow(base) << " - " << e.what() << "\n" << std::flush;
    throw;
  }
  log.CreateLogLine(LogLevel::Always) << u"Kavo on " << getComputerName() << u" - Version "
                                      << GetProgramVersion().wideText();
}

std::shared_ptr<KavoLog> KavoLog::Instance() {
  std::lock_guard<std::recursive_mutex> guard(instanceLock());
  if (!currentInstance()) {
    std::u16string base = CreateLogFolder(u"Kavo", u"Log") + DefaultLogName();
    currentInstance() = std::make_shared<KavoLog>(base);
    currentBase() = base;
  }
  return currentInstance();
}

bool KavoLog::ChangeLogPath(const std::u16string& directory, const std::u16string& name) {
  std::lock_guard<std::recursive_mutex> guard(instanceLock());
  std::shared_ptr<KavoLog>& instance = currentInstance();
  try {
    std::u16string base = joinPath(directory, name.empty() ? DefaultLogName() : name);
    std::u16string candidate = base + kLatestSuffix;
    bool changes = !instance || !fileExists(candidate) || !isSameFile(candidate, currentBase() + kLatestSuffix);
    if (!changes) return true;
    if (instance) instance->log.CreateLogLine(LogLevel::Info) << u"Changing log path to " << directory;
    instance = std::make_shared<KavoLog>(base);
    currentBase() = base;
    return true;
  } catch (const std::exception& e) {
    if (instance) instance->log.CreateLogLine(LogLevel::Error) << u"Cannot change log path: " << e.what();
    return false;
  }
}

}  // namespace Kavo
