/*
 * Parses a key text into a cipher and a cyclically expanded key, derives each page's keystream
 * from its number and nonce, and encrypts or decrypts whole pages, keeping header bytes 16 to 23
 * of page 1 plain. PageCodec adds the page layout, two lazily grown work pages and, during a
 * re-key, a bitmap of pages written under the new key, so that reads pick the right key until
 * endRekey commits or rolls back.
 */
#include "codec/PageCodec.h"

#include <cryptopp/misc.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>

#include "codec/Rc4Cipher.h"

namespace Kavo {

namespace {

constexpr std::uint8_t kRc4Prefix[] = {'r', 'c', '4', ':'};
constexpr std::uint8_t kAes128Prefix[] = {'a', 'e', 's', '1', '2', '8', ':'};
constexpr std::uint8_t kAes256Prefix[] = {'a', 'e', 's', '2', '5', '6', ':'};

// Header bytes 16 to 23 of page 1 are stored plain.
constexpr std::size_t kPlainHeaderBegin = 16;
constexpr std::size_t kPlainHeaderLength = 8;

}  // namespace

std::size_t cipherKeyLength(Cipher cipher) {
  switch (cipher) {
    case Cipher::Rc4: return 256;
    case Cipher::Aes128: return 16;
    case Cipher::Aes256: return 32;
  }
  return 16;
}

// RC4 takes a 4-byte nonce; AES takes the full 12 bytes that fit beside the page number in the IV.
std::uint8_t cipherReserve(Cipher cipher) { return cipher == Cipher::Rc4 ? 4 : 12; }

KeySlot::~KeySlot() { CryptoPP::SecureWipeBuffer(keyText_, sizeof keyText_); }

void KeySlot::set(const void* key, int length) {
  // Wiped first, so a disabled slot keeps no earlier key bytes.
  CryptoPP::SecureWipeBuffer(keyText_, sizeof keyText_);
  if (key == nullptr || length <= 0) {
    keyTextLength_ = 0;
    prefixLength_ = 0;
    cipher_ = Cipher::Aes128;
    disabled_ = true;
    return;
  }
  const auto* bytes = static_cast<const std::uint8_t*>(key);
  const std::size_t n = static_cast<std::size_t>(length);
  // Each prefix needs at least one byte after it, so the material length m below is never zero; a
  // key with no known prefix is used whole as AES-128 material.
  if (n > 4 && std::memcmp(bytes, kRc4Prefix, 4) == 0) {
    cipher_ = Cipher::Rc4;
    prefixLength_ = 4;
  } else if (n >= 8 && std::memcmp(bytes, kAes128Prefix, 7) == 0) {
    cipher_ = Cipher::Aes128;
    prefixLength_ = 7;
  } else if (n >= 8 && std::memcmp(bytes, kAes256Prefix, 7) == 0) {
    cipher_ = Cipher::Aes256;
    prefixLength_ = 7;
  } else {
    cipher_ = Cipher::Aes128;
    prefixLength_ = 0;
  }
  std::memcpy(keyText_, bytes, prefixLength_);
  const std::size_t keyLength = cipherKeyLength(cipher_);
  const std::size_t m = std::min(keyLength, n - prefixLength_);
  const std::uint8_t* material = bytes + prefixLength_;
  // For "aes256:ab" (9 bytes) m is 2, the 32 expanded bytes read "abab...", and keyTextLength_
  // becomes 9.
  for (std::size_t i = 0; i < keyLength; ++i) keyText_[prefixLength_ + i] = material[i % m];
  keyTextLength_ = static_cast<std::uint16_t>(prefixLength_ + m);
  disabled_ = false;
  if (cipher_ != Cipher::Rc4) aes_.setKey(expandedKey(), keyLength);
}

void KeySlot::applyKeystream(std::uint32_t pageNumber, const std::uint8_t* nonce,
                             std::size_t nonceLength, const std::uint8_t* in, std::uint8_t* out,
                             std::size_t n) const {
  std::uint8_t iv[16] = {};
  // Page 258 fills IV bytes 0 to 3 with 02 01 00 00; the nonce follows from byte 4.
  iv[0] = static_cast<std::uint8_t>(pageNumber);
  iv[1] = static_cast<std::uint8_t>(pageNumber >> 8);
  iv[2] = static_cast<std::uint8_t>(pageNumber >> 16);
  iv[3] = static_cast<std::uint8_t>(pageNumber >> 24);
  nonceLength = std::min<std::size_t>(nonceLength, kMaxReserve);
  std::memcpy(iv + 4, nonce, nonceLength);
  if (cipher_ == Cipher::Rc4) {
    std::uint8_t pageKey[Rc4Cipher::kKeyLength];
    const std::size_t ivLength = nonceLength + 4;
    const std::uint8_t* key = expandedKey();
    // A per-page 256-byte RC4 key: the IV repeated cyclically (period 8 for a 4-byte nonce) XORed
    // into the expanded key.
    for (std::size_t j = 0; j < Rc4Cipher::kKeyLength; ++j) pageKey[j] = iv[j % ivLength] ^ key[j];
    Rc4Cipher rc4;
    rc4.schedule(pageKey);
    CryptoPP::SecureWipeBuffer(pageKey, sizeof pageKey);
    rc4.apply(in, out, n);
  } else {
    aes_.apply(iv, in, out, n);
  }
}

bool PageLayout::valid() const {
  return pageSize >= 512 && pageSize <= 65536 && (pageSize & (pageSize - 1)) == 0 &&
         reserve <= kMaxReserve;
}

PageLayout PageLayout::fromHeader(const std::uint8_t header[24]) {
  PageLayout layout;
  // Bytes 0x10 0x00 give 4096; the value 1 means 65536, which 16 bits cannot hold.
  std::uint32_t size = (static_cast<std::uint32_t>(header[16]) << 8) | header[17];
  layout.pageSize = size == 1 ? 65536 : size;
  layout.reserve = header[20];
  return layout;
}

void encryptPage(const KeySlot& key, const PageLayout& layout, std::uint32_t pageNumber,
                 const std::uint8_t* nonce, const std::uint8_t* plain, std::uint8_t* out) {
  const std::size_t usable = layout.usableSize();
  key.applyKeystream(pageNumber, nonce, layout.reserve, plain, out, usable);
  // The nonce sits plain in the reserved tail, where decryptPage reads it back.
  std::memcpy(out + usable, nonce, layout.reserve);
  if (pageNumber == 1) {
    // Puts the plain header bytes 16 to 23 back so SQLite can read page size and reserve before
    // any decryption.
    std::memcpy(out + kPlainHeaderBegin, plain + kPlainHeaderBegin, kPlainHeaderLength);
  }
}

void decryptPage(const KeySlot& key, const PageLayout& layout, std::uint32_t pageNumber,
                 std::uint8_t* page) {
  const std::size_t usable = layout.usableSize();
  std::uint8_t header[kPlainHeaderLength];
  // These bytes are stored plain, so they are saved and restored around the keystream, which would
  // scramble them.
  if (pageNumber == 1) std::memcpy(header, page + kPlainHeaderBegin, kPlainHeaderLength);
  key.applyKeystream(pageNumber, page + usable, layout.reserve, page, page, usable);
  if (pageNumber == 1) std::memcpy(page + kPlainHeaderBegin, header, kPlainHeaderLength);
}

PageCodec::~PageCodec() {
  if (work_ != nullptr) {
    CryptoPP::SecureWipeBuffer(work_, 2 * workPageSize_);
    sqlite3_free(work_);
  }
  sqlite3_free(rekeyed_);
}

void PageCodec::setKey(const void* key, int length) {
  writeKey.set(key, length);
  readKey = writeKey;
}

std::uint8_t PageCodec::wantedReserve() const {
  return writeKey.disabled() ? cipherReserve(Cipher::Rc4) : cipherReserve(writeKey.cipher());
}

std::uint8_t* PageCodec::workPage(int which) {
  if (allocFailed_) return nullptr;
  // Both halves are reallocated together; contents are not kept across a grow, and the old buffer
  // is wiped before it is freed.
  if (work_ == nullptr || workPageSize_ < layout_.pageSize) {
    // Sized for the page size in force; grows should the page size grow.
    auto* grown = static_cast<std::uint8_t*>(sqlite3_malloc64(2 * std::uint64_t{layout_.pageSize}));
    if (grown == nullptr) {
      allocFailed_ = true;
      return nullptr;
    }
    if (work_ != nullptr) {
      CryptoPP::SecureWipeBuffer(work_, 2 * workPageSize_);
      sqlite3_free(work_);
    }
    work_ = grown;
    workPageSize_ = layout_.pageSize;
  }
  return work_ + (which == 0 ? 0 : workPageSize_);
}

const std::uint8_t* PageCodec::encrypt(std::uint32_t pageNumber, const std::uint8_t* plain) {
  std::uint8_t* out = workPage(1);
  if (out == nullptr) return nullptr;
  std::uint8_t nonce[kMaxReserve];
  // Relies on a valid() layout, so the reserve fits the nonce buffer.
  sqlite3_randomness(layout_.reserve, nonce);
  encryptPage(writeKey, layout_, pageNumber, nonce, plain, out);
  return out;
}

void PageCodec::beginRekey(const void* key, int length) {
  // Only the write key changes; readKey still decrypts pages not yet rewritten, and any earlier
  // bitmap is cleared.
  writeKey.set(key, length);
  rekeying_ = true;
  if (rekeyed_ != nullptr) std::memset(rekeyed_, 0, rekeyedBytes_);
}

void PageCodec::endRekey(bool commit) {
  if (commit) {
    // Commit makes the new key the read key; otherwise the write key falls back to the read key.
    readKey = writeKey;
  } else {
    writeKey = readKey;
  }
  rekeying_ = false;
  sqlite3_free(rekeyed_);
  rekeyed_ = nullptr;
  rekeyedBytes_ = 0;
}

bool PageCodec::writtenUnderWriteKey(std::uint32_t pageNumber) const {
  if (!rekeying_) return false;
  // Page 19 is bit 3 of byte 2; pages past the end of the bitmap were never noted.
  std::size_t byte = pageNumber / 8;
  return byte < rekeyedBytes_ && (rekeyed_[byte] & (1u << (pageNumber % 8))) != 0;
}

bool PageCodec::noteWritten(std::uint32_t pageNumber) {
  if (!rekeying_) return true;
  std::size_t byte = pageNumber / 8;
  if (byte >= rekeyedBytes_) {
    // Grows to the larger of double the size or the page's byte index plus 1024, zeroing the new
    // part so no page looks written; on failure the old bitmap stays.
    std::size_t size = std::max<std::size_t>(2 * rekeyedBytes_, byte + 1024);
    auto* grown = static_cast<std::uint8_t*>(sqlite3_realloc64(rekeyed_, size));
    if (grown == nullptr) return false;
    std::memset(grown + rekeyedBytes_, 0, size - rekeyedBytes_);
    rekeyed_ = grown;
    rekeyedBytes_ = size;
  }
  rekeyed_[byte] |= static_cast<std::uint8_t>(1u << (pageNumber % 8));
  return true;
}

const KeySlot& PageCodec::keyForReading(std::uint32_t pageNumber) const {
  return writtenUnderWriteKey(pageNumber) ? writeKey : readKey;
}

}  // namespace Kavo
