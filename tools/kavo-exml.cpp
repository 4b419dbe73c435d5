// Data preparation tool for encrypted address patterns files:
//   kavo-exml encrypt IN.xml OUT.exml   reads IN.xml as UTF-8 and writes the ".exml" container;
//   kavo-exml decrypt IN.exml OUT.xml   writes the XML text that the compiler reads, as UTF-8.
// Exit code 0 on success, 1 on failure (message on standard error).
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "patterns/PatternsFile.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

namespace {

int usage() {
  std::cerr << "Usage: kavo-exml encrypt IN.xml OUT.exml\n"
               "       kavo-exml decrypt IN.exml OUT.xml\n";
  return 1;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("Cannot open " + path);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("Cannot read " + path);
  return bytes;
}

void writeFile(const std::string& path, const std::string& bytes) {
  const Kavo::FileWriteResult written =
      Kavo::writeWholeFile(Kavo::fromNativePath(path), bytes, Kavo::ExistingFile::Replace);
  if (written.failed == Kavo::FileWriteResult::Step::Open) throw std::runtime_error("Cannot create " + path);
  if (!written) throw std::runtime_error("Cannot write " + path);
}

void encrypt(const std::string& in, const std::string& out) {
  if (Kavo::toFsPath(Kavo::fromNativePath(out)).extension() != ".exml")
    throw std::invalid_argument("Output file name must end in .exml");
  std::string bytes = readFile(in);
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);  // the container has its own mark
  Kavo::writeEncryptedPatternsFile(Kavo::fromNativePath(out), Kavo::toWide(bytes));
}

void decrypt(const std::string& in, const std::string& out) {
  if (Kavo::toFsPath(Kavo::fromNativePath(in)).extension() != ".exml")
    throw std::invalid_argument("Input file name must end in .exml");
  writeFile(out, Kavo::toNarrow(Kavo::readPatternsFile(Kavo::fromNativePath(in))) + "\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return usage();
  std::string command = argv[1];
  try {
    if (command == "encrypt")
      encrypt(argv[2], argv[3]);
    else if (command == "decrypt")
      decrypt(argv[2], argv[3]);
    else
      return usage();
  } catch (const std::exception& e) {
    std::cerr << "kavo-exml: cannot " << command << " " << argv[2] << " to " << argv[3] << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}
