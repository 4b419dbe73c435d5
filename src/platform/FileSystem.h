// File-system helpers over std::filesystem. Paths are wide text (UTF-16) as the rest of the
// program holds them; they reach the operating system with exactly the bytes they were made from
// (toNativePath / fromNativePath in platform/Text.h).
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>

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

// Creates a folder and all its missing parents; throws std::filesystem::filesystem_error.
void createDirectories(const std::u16string& path);

// Whether two paths name the same existing file (same device and inode).
// Throws std::filesystem::filesystem_error when either cannot be examined.
bool isSameFile(const std::u16string& a, const std::u16string& b);

}  // namespace Kavo
