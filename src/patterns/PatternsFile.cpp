/*
 * Reads and writes the patterns file container. readPatternsFile chooses a path by extension:
 * ".xml" bytes go to the plain decoder, and ".exml" bytes go to readEncrypted. readEncrypted keeps
 * the first two bytes as a plain code unit, decrypts the rest, rebuilds little-endian UTF-16 text,
 * checks the bracketed header and returns the trimmed XML after it. writeEncryptedPatternsFile
 * runs the same steps backwards with a fixed header. Each call builds its own PatternsKeys and
 * wipes it on return.
 */
#include "patterns/PatternsFile.h"

// This must come before the Crypto++ includes; without it the Weak namespace that holds ARC4 and
// MD5 is not declared.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <crypto++/arc4.h>
#include <crypto++/md5.h>
#include <crypto++/pwdbased.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "BuildConfig.h"
#include "patterns/PlainPatternsText.h"
#include "platform/CharClasses.h"
#include "platform/FileSystem.h"
#include "platform/KeyMaterial.h"
#include "platform/Text.h"

namespace Kavo {

namespace {

// The writer puts this text before the XML, and its two pairs are exactly the ones checkHeader
// requires.
constexpr std::u16string_view kHeaderText = u"[format=exml;version=1]";

std::vector<std::uint8_t> arc4(const PatternsKey& key, const std::vector<std::uint8_t>& data) {
  // A new cipher on each call starts the keystream afresh, so a buffer decrypted in one call
  // matches one encrypted in one call.
  CryptoPP::Weak::ARC4 cipher(key.data(), key.size());
  std::vector<std::uint8_t> out(data.size());
  // Empty input skips ProcessData and yields an empty result.
  if (!data.empty()) cipher.ProcessData(out.data(), data.data(), data.size());
  return out;
}

std::vector<std::uint8_t> readAllBytes(const std::u16string& path) {
  std::ifstream in(toFsPath(path), std::ios::binary);
  if (!in) throw std::runtime_error("Cannot open patterns file");
  // Read in blocks rather than trusting the end position: a folder opens, but reports a
  // meaningless size and fails on the first read.
  std::vector<std::uint8_t> bytes;
  char block[65536];
  while (in.read(block, sizeof block) || in.gcount() > 0) bytes.insert(bytes.end(), block, block + in.gcount());
  // Only bad() marks a read error; end of file sets eof and fail, which are expected here.
  if (in.bad()) throw std::runtime_error("Cannot open patterns file");
  return bytes;
}

// For example, "  <a/>\n" becomes "<a/>", and text made only of white space becomes empty.
std::u16string trimmed(std::u16string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && isSpaceChar(text[begin])) ++begin;
  while (end > begin && isSpaceChar(text[end - 1])) --end;
  return std::u16string(text.substr(begin, end - begin));
}

// Checks the pairs between the brackets: every one "name=value" with a name; format=exml and
// version=1 present (and never given another value); other names ignored.
void checkHeader(std::u16string_view pairs) {
  bool haveFormat = false, haveVersion = false;
  size_t start = 0;
  while (true) {
    size_t end = pairs.find(u';', start);
    // The last pair has no ';' after it and runs to the end. For example,
    // "format=exml;version=1;x=y" gives three pairs. A trailing ';' or an empty "[]" gives an
    // empty pair, which fails the '=' test.
    std::u16string_view pair = pairs.substr(start, end == std::u16string_view::npos ? pairs.npos : end - start);
    size_t eq = pair.find(u'=');
    if (eq == std::u16string_view::npos || eq == 0) throw std::invalid_argument("Invalid patterns file header");
    std::u16string_view name = pair.substr(0, eq), value = pair.substr(eq + 1);
    if (name == u"format") {
      if (value != u"exml") throw std::invalid_argument("Invalid patterns file header");
      haveFormat = true;
    } else if (name == u"version") {
      if (value != u"1") throw std::invalid_argument("Invalid patterns file header");
      haveVersion = true;
    }
    if (end == std::u16string_view::npos) break;
    start = end + 1;
  }
  if (!haveFormat || !haveVersion) throw std::invalid_argument("Invalid patterns file header");
}

std::u16string readEncrypted(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < 2) throw std::invalid_argument("Patterns file header is missing");
  // The first code unit is assembled little-endian from the two plain bytes; the cipher stream
  // begins at the third byte.
  char16_t first = static_cast<char16_t>(bytes[0] | (bytes[1] << 8));
  std::vector<std::uint8_t> cipherText(bytes.begin() + 2, bytes.end());
  std::vector<std::uint8_t> plain = decryptData(PatternsKeys().key(), cipherText);
  // An odd number of decrypted bytes cannot form whole UTF-16 code units.
  if (plain.size() % 2 != 0) throw std::runtime_error("Size is not a multiple of sizeof(T)");

  std::u16string text;
  text.reserve(plain.size() / 2 + 1);
  // A byte-order mark is dropped. Any other first unit is the text's first character, so the '['
  // of the header may itself be the plain unit.
  if (first != u'\uFEFF') text += first;
  for (size_t i = 0; i < plain.size(); i += 2) text += static_cast<char16_t>(plain[i] | (plain[i + 1] << 8));

  // The header must start at the very first character; leading white space is not skipped.
  if (text.empty() || text[0] != u'[') throw std::invalid_argument("Patterns file header is missing");
  size_t close = text.find(u']');
  if (close == std::u16string::npos) throw std::invalid_argument("Patterns file header is missing");
  // For "[format=exml;version=1]<x/>", close is 22 and the pairs are the 21 characters between the
  // brackets.
  checkHeader(std::u16string_view(text).substr(1, close - 1));
  return trimmed(std::u16string_view(text).substr(close + 1));
}

}  // namespace

PatternsKeys::PatternsKeys() {
  // sizeof counts the literal's terminating NUL, hence the extra byte.
  static_assert(sizeof(KAVO_PATTERNS_SEED) == 2 * kPassphraseSize + 1, "KAVO_PATTERNS_SEED must be 20 hex digits");
  if (!seededKeyBytes(KAVO_PATTERNS_SEED, KAVO_PATTERNS_ADD, passphrase_))
    throw std::logic_error("KAVO_PATTERNS_SEED is not hexadecimal");
  const CryptoPP::byte noSalt[1] = {0};
  CryptoPP::PKCS5_PBKDF1<CryptoPP::Weak::MD5> pbkdf;
  // The arguments request 5 derived bytes, a purpose byte of 0, a salt length of 0 and one
  // iteration.
  pbkdf.DeriveKey(key_.data(), 5, 0, passphrase_.data(), passphrase_.size(), noSalt, 0, 1);  // bytes 5 to 15 stay zero
}

PatternsKeys::~PatternsKeys() {
  // Copying is deleted, so this object holds the only copy that gets wiped.
  wipeMemory(passphrase_.data(), passphrase_.size());
  wipeMemory(key_.data(), key_.size());
}

std::vector<std::uint8_t> decryptData(const PatternsKey& key, const std::vector<std::uint8_t>& data) {
  return arc4(key, data);
}

std::vector<std::uint8_t> encryptData(const PatternsKey& key, const std::vector<std::uint8_t>& data) {
  return arc4(key, data);
}

std::u16string readPatternsFile(const std::u16string& path) {
  std::vector<std::uint8_t> bytes = readAllBytes(path);
  std::string extension = toFsPath(path).extension().string();
  // The comparison is case-sensitive, so "a.XML" is rejected as an unknown extension.
  if (extension == ".xml")
    return trimmed(
        decodePlainPatternsText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
  // readEncrypted trims its result itself.
  if (extension == ".exml") return readEncrypted(bytes);
  throw std::invalid_argument("Invalid file name extension for patterns file");
}

void writeEncryptedPatternsFile(const std::u16string& path, std::u16string_view xmlText) {
  std::u16string text(kHeaderText);
  text += xmlText;
  std::vector<std::uint8_t> plain;
  plain.reserve(text.size() * 2);
  for (char16_t unit : text) {
    // Each unit is written low byte first; 'A' (U+0041) becomes 41 00, which matches how
    // readEncrypted reassembles units.
    plain.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    plain.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  const std::vector<std::uint8_t> cipherText = encryptData(PatternsKeys().key(), plain);

  std::string file = "\xFF\xFE";  // the byte-order mark, in plain
  file.append(reinterpret_cast<const char*>(cipherText.data()), cipherText.size());
  // A truncated container is not left behind: writeWholeFile removes it.
  const FileWriteResult written = writeWholeFile(path, file, ExistingFile::Replace);
  // A failure to open and a failure during writing give different messages.
  if (written.failed == FileWriteResult::Step::Open)
    throw std::runtime_error("Cannot create patterns file " + toNarrow(path));
  if (!written) throw std::runtime_error("Cannot write patterns file " + toNarrow(path));
}

}  // namespace Kavo
