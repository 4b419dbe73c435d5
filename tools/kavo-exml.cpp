// Data preparation tool for encrypted address patterns files:
//   kavo-exml encrypt IN.xml OUT.exml   reads IN.xml as the compiler reads a ".xml" (byte-order
//                                       mark, declared encoding, else one character per byte)
//                                       and writes that text into the ".exml" container;
//   kavo-exml decrypt IN.exml OUT.xml   writes the XML text that the compiler reads, as UTF-8,
//                                       with a byte-order mark when the compiler would otherwise
//                                       read OUT.xml as other text (its declaration names another
//                                       encoding, or none while the text is not ASCII).
// Exit code 0 on success, 1 on failure (message on standard error).
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "patterns/PatternsFile.h"
#include "patterns/PlainPatternsText.h"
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
  // The byte-order mark is not part of the text: the container has its own.
  Kavo::writeEncryptedPatternsFile(Kavo::fromNativePath(out), Kavo::decodePlainPatternsText(readFile(in)));
}

void decrypt(const std::string& in, const std::string& out) {
  if (Kavo::toFsPath(Kavo::fromNativePath(in)).extension() != ".exml")
    throw std::invalid_argument("Input file name must end in .exml");
  const std::u16string text = Kavo::readPatternsFile(Kavo::fromNativePath(in));
  std::string bytes = Kavo::toNarrow(text) + "\n";
  // UTF-8 read back as the compiler reads a ".xml" must give the same text; when the declaration
  // (or its absence) would make it read otherwise, the byte-order mark settles it.
  bool readsBack = false;
  try {
    readsBack = Kavo::decodePlainPatternsText(bytes) == text + u"\n";
  } catch (const std::invalid_argument&) {
  }
  if (!readsBack) bytes.insert(0, "\xEF\xBB\xBF");
  writeFile(out, bytes);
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
