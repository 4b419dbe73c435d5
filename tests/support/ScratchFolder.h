// A fresh folder under the test temp directory, removed with its contents at the end of the test.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/Text.h"

namespace KavoTest {

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = ::testing::TempDir() + "kavotest-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::u16string wide() const { return Kavo::toWide(path_.string()); }
  // Full path of name in the folder.
  std::string file(const std::string& name) const { return (path_ / name).string(); }

  // Writes the bytes to name in the folder and returns the file's full path as wide text.
  std::u16string write(const std::string& name, std::string_view bytes) const {
    const std::filesystem::path file = path_ / name;
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return Kavo::toWide(file.string());
  }

 private:
  std::filesystem::path path_;
};

}  // namespace KavoTest
