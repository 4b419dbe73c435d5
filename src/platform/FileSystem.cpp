/*
 * Wraps std::filesystem and POSIX calls for paths held as UTF-16, converting them through toFsPath
 * or toNativePath on every call. The queries and createDirectories let std::filesystem throw.
 * renameReplacing, removeFile and writeWholeFile first ask FaultInjection for a verdict and report
 * failure as a value.
 */
#include "platform/FileSystem.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/FaultInjection.h"
#include "platform/Text.h"

namespace fs = std::filesystem;

namespace Kavo {

fs::path toFsPath(const std::u16string& path) { return fs::path(toNativePath(path)); }

std::u16string fromFsPath(const fs::path& path) { return fromNativePath(path.native()); }

bool fileExists(const std::u16string& path) {
  // symlink_status: a dangling link is still an entry.
  std::error_code ec;
  fs::file_status status = fs::symlink_status(toFsPath(path), ec);
  // A name longer than the file system allows names no entry.
  if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::filename_too_long)
    throw fs::filesystem_error("symlink_status", toFsPath(path), ec);
  return fs::exists(status);
}

std::uintmax_t fileSize(const std::u16string& path) { return fs::file_size(toFsPath(path)); }

std::time_t fileModificationTime(const std::u16string& path) {
  auto t = fs::last_write_time(toFsPath(path));
  // file_clock has its own epoch; to_sys moves the time onto system_clock, and to_time_t after the
  // cast drops the fraction of a second.
  auto sys = std::chrono::file_clock::to_sys(t);
  return std::chrono::system_clock::to_time_t(std::chrono::time_point_cast<std::chrono::system_clock::duration>(sys));
}

bool renameReplacing(const std::u16string& from, const std::u16string& to) {
  if (FaultInjection::check(FileOp::Rename) != 0) return false;
  std::error_code ec;
  fs::rename(toFsPath(from), toFsPath(to), ec);
  return !ec;
}

bool removeFile(const std::u16string& path) {
  if (FaultInjection::check(FileOp::Delete) != 0) return false;
  std::error_code ec;
  fs::remove(toFsPath(path), ec);
  return !ec;
}

FileWriteResult writeWholeFile(const std::u16string& path, std::string_view bytes, ExistingFile existing) {
  using Step = FileWriteResult::Step;
  if (const int fault = FaultInjection::check(FileOp::Open)) return {Step::Open, fault};
  // Keep adds O_EXCL, so an existing file makes open fail with EEXIST and is left untouched;
  // Replace truncates it instead.
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (existing == ExistingFile::Keep ? O_EXCL : O_TRUNC);
  const int fd = ::open(toNativePath(path).c_str(), flags, 0666);
  if (fd < 0) return {Step::Open, errno};
  int error = 0;
  std::size_t done = 0;
  while (done < bytes.size()) {
    if (const int fault = FaultInjection::check(FileOp::Write)) {
      error = fault;
      break;
    }
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    // An interrupted write is retried; a partial one just advances done, e.g. 10 bytes written as
    // 6 then 4 ends with done = 10.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of zero bytes sets no errno, so it counts as EIO and the loop cannot spin.
      error = n < 0 ? errno : EIO;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  // A close error is kept only when nothing failed before, so the first failure is the one
  // reported.
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0) return {};
  removeFile(path);  // the file is this call's: created or truncated above
  return {Step::Write, error};
}

void createDirectories(const std::u16string& path) { fs::create_directories(toFsPath(path)); }

bool isSameFile(const std::u16string& a, const std::u16string& b) {
  return fs::equivalent(toFsPath(a), toFsPath(b));
}

}  // namespace Kavo
