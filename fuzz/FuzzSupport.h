// Helpers shared by the fuzz targets: a log that shows nothing, and input that must reach the
// code through a file.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "log/KavoLog.h"

namespace KavoFuzz {

// A log with no stream: every line is formatted and dropped.
inline Kavo::Log& silentLog() {
  static Kavo::Log log(std::make_shared<Kavo::MasterLog>(), u"FUZZ");
  return log;
}

// A file in memory holding the input, reachable by a path; replaced for every input.
class MemoryFile {
 public:
  MemoryFile() : fd_(memfd_create("kavo-fuzz", 0)) {
    if (fd_ < 0) std::abort();
  }
  ~MemoryFile() { ::close(fd_); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  void write(const std::uint8_t* data, std::size_t size) {
    if (::ftruncate(fd_, 0) != 0 || ::pwrite(fd_, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
  }
  std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }

 private:
  int fd_;
};

// A file named `name` in a private temporary folder, rewritten for every input (for readers that
// look at the file name).
class NamedTempFile {
 public:
  explicit NamedTempFile(const std::string& name) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kavo-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    folder_ = pattern;
    path_ = folder_ + "/" + name;
  }
  ~NamedTempFile() {
    ::unlink(path_.c_str());
    for (const std::string& other : others_) ::unlink(other.c_str());
    ::rmdir(folder_.c_str());
  }
  NamedTempFile(const NamedTempFile&) = delete;
  NamedTempFile& operator=(const NamedTempFile&) = delete;

  void write(const void* data, std::size_t size) { writeFile(path_, data, size); }
  // Another file in the same folder, removed with it.
  void writeBeside(const std::string& name, const std::string& text) {
    others_.push_back(folder_ + "/" + name);
    writeFile(others_.back(), text.data(), text.size());
  }
  const std::string& path() const { return path_; }

 private:
  static void writeFile(const std::string& path, const void* data, std::size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) std::abort();
  }

  std::string folder_, path_;
  std::vector<std::string> others_;
};

}  // namespace KavoFuzz
