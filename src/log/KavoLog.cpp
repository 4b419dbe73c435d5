/*
 * Keeps one process-wide KavoLog behind a recursive lock, together with the base path its file was
 * opened on. Instance creates the log on first use. ChangeLogPath builds a replacement unless the
 * requested latest file is already the one in use. MoveTo goes through ChangeLogPath and then sets
 * the rotation size. Replacing the shared pointer does not end the old log for callers that still
 * hold it. Each log owns a master with a console stream and a rotating file stream.
 */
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

// The lock is recursive because MoveTo holds it while calling ChangeLogPath, which locks it again.
std::recursive_mutex& instanceLock() {
  static std::recursive_mutex lock;
  return lock;
}

std::shared_ptr<KavoLog>& currentInstance() {
  static std::shared_ptr<KavoLog> instance;
  return instance;
}

// This is the base of the current instance, which CurrentLogFile and ChangeLogPath read without
// asking the log.
std::u16string& currentBase() {
  static std::u16string base;
  return base;
}

std::u16string joinPath(const std::u16string& directory, const std::u16string& name) {
  return fromFsPath(toFsPath(directory) / toFsPath(name));
}

std::string quoted(const std::filesystem::path& p) {
  std::ostringstream out;
  out << p;  // the standard quoted form: double quotes, \" and \\ escaped
  return out.str();
}

// The executable's file name without extension followed by "-Kavo"; "Kavo" when unknown.
std::u16string DefaultLogName() {
  std::u16string program = GetProgramPath();
  if (program.empty()) return u"Kavo";
  // stem drops the directory and the last extension: a program at /opt/x/tool.bin gives tool-Kavo.
  return fromFsPath(toFsPath(program).stem()) + u"-Kavo";
}

}  // namespace

KavoLog::KavoLog(const std::u16string& base)
    : master_(std::make_shared<MasterLog>()), log_(master_, u"KAVO") {
  consoleStream_ = std::make_shared<Vessiklog::WideConsoleStream>();
  // The console stream is added before the file stream, so each line reaches the console first.
  master_->AddStream(consoleStream_, {}, Vessiklog::kConsoleOutput);
  master_->SetLevel(Vessiklog::kDefaultThreshold);

  std::filesystem::path basePath = toFsPath(base);
  std::filesystem::path parent = basePath.parent_path();
  try {
    // A base with no directory part has an empty parent, and nothing is created.
    if (!parent.empty()) std::filesystem::create_directories(parent);
  } catch (const std::exception&) {
    throw std::runtime_error("Cannot create directory " + quoted(parent) + " for log " +
                             quoted(basePath.filename()));
  }
  try {
    fileStream_ = Vessiklog::AddFileStream(*master_, base, Vessiklog::kMaxRotationSize);
  } catch (const std::exception& e) {
    std::cout << "Cannot create log file stream " << toNarrow(base) << " - " << e.what() << "\n" << std::flush;
    // The failure is printed directly to standard output, then rethrown unchanged so the caller
    // sees the original exception.
    throw;
  }
  log_.CreateLogLine(LogLevel::Always) << u"Kavo on " << getComputerName() << u" - Version "
                                       << GetProgramVersion().wideText();
}

std::shared_ptr<KavoLog> KavoLog::Instance() {
  std::lock_guard<std::recursive_mutex> guard(instanceLock());
  if (!currentInstance()) {
    std::u16string base = CreateLogFolder(u"Kavo", u"Log") + DefaultLogName();
    currentInstance() = std::make_shared<KavoLog>(base);
    // The base is recorded only after construction succeeds, so a throwing constructor leaves no
    // base behind.
    currentBase() = base;
  }
  return currentInstance();
}

bool KavoLog::ChangeLogPath(const std::u16string& directory, const std::u16string& name) {
  std::lock_guard<std::recursive_mutex> guard(instanceLock());
  std::shared_ptr<KavoLog>& instance = currentInstance();
  try {
    std::u16string base = joinPath(directory, name.empty() ? DefaultLogName() : name);
    std::u16string candidate = base + Vessiklog::kLatestSuffix;
    // The log stays as it is only when an instance exists, the candidate latest file exists, and
    // isSameFile matches it with the current latest file.
    bool changes = !instance || !fileExists(candidate) ||
                   !isSameFile(candidate, currentBase() + Vessiklog::kLatestSuffix);
    if (!changes) return true;
    // The move is written to the old log before the replacement, so that file records where output
    // went next.
    if (instance) instance->log_.CreateLogLine(LogLevel::Info) << u"Changing log path to " << directory;
    // If the constructor throws, instance still holds the old log, which then reports the error in
    // the handler below.
    instance = std::make_shared<KavoLog>(base);
    currentBase() = base;
    return true;
  } catch (const std::exception& e) {
    if (instance) instance->log_.CreateLogLine(LogLevel::Error) << u"Cannot change log path: " << e.what();
    return false;
  }
}

std::u16string KavoLog::CurrentLogFile() {
  std::lock_guard<std::recursive_mutex> guard(instanceLock());
  return currentBase().empty() ? std::u16string() : currentBase() + Vessiklog::kLatestSuffix;
}

std::shared_ptr<KavoLog> KavoLog::MoveTo(const std::u16string& directory, const std::u16string& name,
                                         std::uint32_t rotationSize) {
  std::lock_guard<std::recursive_mutex> guard(instanceLock());
  if (!ChangeLogPath(directory, name)) return nullptr;
  // currentInstance() is non-null here: ChangeLogPath returns true only when an instance already
  // existed or it has just assigned one.
  currentInstance()->fileStream_->setMaxSize(rotationSize);
  return currentInstance();
}

}  // namespace Kavo
