// The log file: UTF-8 with byte-order mark, appended to, rotated by size. After a line takes the
// file past maxSize, "<base>_latest.txt" becomes "<base>_old.txt" (replacing it) and a fresh
// latest file is started.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>

#include "log/LogStream.h"

namespace Vessiklog {

template <class CharT>
class basic_logfilestream;

template <>
class basic_logfilestream<char16_t> : public LogStream {
 public:
  // Opens (creating if needed) base + latestSuffix for appending and writes the separator block
  // when asked. Throws std::runtime_error "Unable to open log file <path> for writing".
  basic_logfilestream(const std::u16string& base, std::uint32_t maxSize, bool writeSeparator,
                      const std::u16string& latestSuffix, const std::u16string& oldSuffix);
  ~basic_logfilestream() override;
  basic_logfilestream(const basic_logfilestream&) = delete;
  basic_logfilestream& operator=(const basic_logfilestream&) = delete;

  void write(const std::u16string& text) override;
  void flush() override;

  // The rotation action, run by the master after every line written to this stream.
  void Rotate();

  void setMaxSize(std::uint32_t size) { maxSize_ = size; }
  std::uint32_t maxSize() const { return maxSize_; }
  const std::u16string& latestPath() const { return latestPath_; }
  const std::u16string& oldPath() const { return oldPath_; }
  bool isOpen() const { return file_ != nullptr; }

 private:
  void open();
  void close();

  std::u16string latestPath_;
  std::u16string oldPath_;
  std::atomic<std::uint32_t> maxSize_;
  std::FILE* file_ = nullptr;
  std::string utf8_;  // reused conversion buffer
};

}  // namespace Vessiklog
