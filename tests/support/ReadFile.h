// A whole file as a byte string.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace KavoTest {

// The file's bytes; "" when it cannot be read.
inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace KavoTest
