// Helpers for tests that write database files: a fresh temporary folder and raw file access.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace KavoTest {

// A fresh folder under the test temporary directory, removed with its contents at the end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::vector<std::uint8_t> readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
bool containsBytes(const std::vector<std::uint8_t>& haystack, const std::string& needle);

// Runs a shell command; returns its exit status (-1 when it could not run) and its output.
int runCommand(const std::string& command, std::string* output);

}  // namespace KavoTest
