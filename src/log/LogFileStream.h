// The log file: UTF-8 with byte-order mark, appended to, rotated by size. After a line takes the
// file past the rotation size, "<base>_latest.txt" becomes "<base>_old.txt" (replacing it) and a
// fresh latest file is started.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "log/LogStream.h"
#include "log/MasterLog.h"

namespace Vessiklog {

// Appended to the log base to name the file being written and the one it rotated to.
inline constexpr char16_t kLatestSuffix[] = u"_latest.txt";
inline constexpr char16_t kOldSuffix[] = u"_old.txt";

// The largest rotation size, 4 GiB - 1 bytes: a log file stream starts with it.
inline constexpr std::uint32_t kMaxRotationSize = 4294967295u;

class basic_logfilestream : public LogStream {
 public:
  // Opens (creating if needed) base + kLatestSuffix for appending, starting an empty file with a
  // byte-order mark, and writes the separator block that begins every log instance's output.
  // Throws std::runtime_error "Unable to open log file <path> for writing".
  basic_logfilestream(const std::u16string& base, std::uint32_t maxSize);
  ~basic_logfilestream() override;
  basic_logfilestream(const basic_logfilestream&) = delete;
  basic_logfilestream& operator=(const basic_logfilestream&) = delete;

  void write(const std::u16string& text) override;
  void flush() override;

  // The rotation action, run by the master after every line written to this stream: rotates
  // once the file is larger than the rotation size, then flushes. When the old file cannot be
  // deleted it tries again after the next line; when the rename or the reopening fails, file
  // output stops for good.
  void Rotate();

  // The rotation size in bytes; may be changed at any time.
  void setMaxSize(std::uint32_t size) { maxSize_ = size; }

 private:
  void open();
  void close();

  std::u16string latestPath_;
  std::u16string oldPath_;
  std::atomic<std::uint32_t> maxSize_;
  std::FILE* file_ = nullptr;
  std::string utf8_;  // reused conversion buffer
};

// Creates the file stream on base and adds it to the master with rotation as its after-write
// action.
std::shared_ptr<basic_logfilestream> AddFileStream(basic_masterlog& master, const std::u16string& base,
                                                   std::uint32_t maxSize);

}  // namespace Vessiklog
