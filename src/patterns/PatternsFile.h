// The address patterns file container. A ".xml" file is plain XML, decoded as
// PlainPatternsText.h describes (a byte-order mark, the declared encoding, or else one character
// per byte); an ".exml" file holds UTF-16LE text whose first code unit (a byte-order mark or the
// first character) is in plain and whose rest is encrypted with ARC4 as one stream. The decrypted
// text starts with a bracketed header "[name=value;...]" that must name format=exml and
// version=1; the XML text follows it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Kavo {

using PatternsKey = std::array<std::uint8_t, 16>;

// The key material of ".exml" files, built from the build settings KAVO_PATTERNS_SEED (20 hex
// digits) and KAVO_PATTERNS_ADD: the 10-byte passphrase (each seed byte increased by the amount,
// modulo 256, then the order of the ten bytes reversed) and the ARC4 key derived from it (PBKDF1
// with MD5, one iteration, no salt, 5 bytes, followed by 11 zero bytes). Both live only in the
// object, which wipes them when it goes.
class PatternsKeys {
 public:
  static constexpr std::size_t kPassphraseSize = 10;

  // Throws std::logic_error "KAVO_PATTERNS_SEED is not hexadecimal".
  PatternsKeys();
  ~PatternsKeys();

  PatternsKeys(const PatternsKeys&) = delete;
  PatternsKeys& operator=(const PatternsKeys&) = delete;

  std::string_view passphrase() const {
    return std::string_view(reinterpret_cast<const char*>(passphrase_.data()), passphrase_.size());
  }
  const PatternsKey& key() const { return key_; }

 private:
  std::array<std::uint8_t, kPassphraseSize> passphrase_{};
  PatternsKey key_{};
};

// ARC4 over the whole byte sequence as one stream (output length = input length). The cipher is
// its own inverse, so encryptData is the same transformation under the name of its use.
std::vector<std::uint8_t> decryptData(const PatternsKey& key, const std::vector<std::uint8_t>& data);
std::vector<std::uint8_t> encryptData(const PatternsKey& key, const std::vector<std::uint8_t>& data);

// Reads a ".xml" or ".exml" patterns file and returns its XML text with white space trimmed from
// both ends. Throws std::runtime_error "Cannot open patterns file", std::invalid_argument
// "Invalid file name extension for patterns file", the decoding errors of a ".xml" file
// (decodePlainPatternsText), std::runtime_error "Size is not a multiple
// of sizeof(T)", std::invalid_argument "Patterns file header is missing" or "Invalid patterns
// file header".
std::u16string readPatternsFile(const std::u16string& path);

// Writes an ".exml" container holding xmlText: the byte-order mark, then the header
// "[format=exml;version=1]" and the text, encrypted with the build's patterns key.
// Throws std::runtime_error when the file cannot be written.
void writeEncryptedPatternsFile(const std::u16string& path, std::u16string_view xmlText);

}  // namespace Kavo
