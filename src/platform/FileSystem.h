// File-system helpers over std::filesystem. Paths are wide text (UTF-16) as the rest of the
// program holds them; they reach the operating system with exactly the bytes they were made from
// (toNativePath / fromNativePath in platform/Text.h).
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

namespace Kavo {

std::filesystem::path toFsPath(const std::u16string& path);
std::u16string fromFsPath(const std::filesystem::path& path);

// Whether any entry (file, folder, ...) exists. Throws std::filesystem::filesystem_error when
// the test itself fails for a reason other than "not found" or a name too long to exist.
bool fileExists(const std::u16string& path);

// Size in bytes; throws std::filesystem::filesystem_error.
std::uintmax_t fileSize(const std::u16string& path);

// Last modification time as seconds since 1970 (UTC); throws std::filesystem::filesystem_error.
std::time_t fileModificationTime(const std::u16string& path);

// Renames, replacing an existing target. Returns false on failure.
bool renameReplacing(const std::u16string& from, const std::u16string& to);

// Removes a file; a missing file counts as removed. Returns false on failure.
bool removeFile(const std::u16string& path);

// What writeWholeFile does with a file that exists already.
enum class ExistingFile {
  Replace,  // truncate it and write the new content
  Keep,     // leave it as it is and fail at the Open step with EEXIST
};

// The outcome of writeWholeFile: the step that failed, None on success, and its errno.
struct FileWriteResult {
  enum class Step { None, Open, Write };
  Step failed = Step::None;
  int error = 0;

  explicit operator bool() const { return failed == Step::None; }
};

// Writes `bytes` as the whole content of the file at path, created with mode 0666 less the umask.
// When a write or the closing fails, the file is removed (removeFile) before this returns, so no
// file cut short is left behind under its name. Never throws. Each step passes a fault point of
// platform/FaultInjection.h: Open, every Write, and the Delete of a removal.
FileWriteResult writeWholeFile(const std::u16string& path, std::string_view bytes, ExistingFile existing);

// Creates a folder and all its missing parents; throws std::filesystem::filesystem_error.
void createDirectories(const std::u16string& path);

// Whether two paths name the same existing file (same device and inode).
// Throws std::filesystem::filesystem_error when either cannot be examined.
bool isSameFile(const std::u16string& a, const std::u16string& b);

}  // namespace Kavo
