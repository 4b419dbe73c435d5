// The page encryption codec: the keys of one encrypted database and the transform of its pages.
//
// A key text chooses its cipher by prefix: "rc4:" (RC4 variant), "aes128:", "aes256:", or none
// (AES-128). The key material after the prefix is repeated cyclically to the cipher's key length.
// Every page of `pageSize` bytes holds `usableSize` = pageSize - reserve bytes of ciphertext
// followed by `reserve` bytes of plain nonce, drawn anew each time the page is written. The
// keystream of a page depends on its number and its nonce (IV = page number, 32-bit little
// endian, then the nonce, then zeros). On page 1 the bytes 16 to 23 of the database header (page
// size, format versions, reserved-bytes count, payload fractions) stay plain, so that SQLite can
// learn the page geometry before anything can be decrypted.
//
// The codec is used through the SQLite file-system shim of codec/CodecVfs.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "codec/AesOfbCipher.h"

namespace Kavo {

enum class Cipher : std::uint8_t { Rc4 = 0, Aes128 = 1, Aes256 = 2 };

// Key length in bytes: 256, 16, 32.
std::size_t cipherKeyLength(Cipher cipher);
// Reserved bytes per page (the nonce length) that a new database gets: 4, 12, 12.
std::uint8_t cipherReserve(Cipher cipher);

// The longest nonce that fits the 16-byte IV beside the page number.
constexpr std::uint8_t kMaxReserve = 12;

// One key in usable form.
class KeySlot {
 public:
  static constexpr std::size_t kMaxPrefixLength = 7;

  KeySlot() = default;
  KeySlot(const KeySlot&) = default;
  KeySlot& operator=(const KeySlot&) = default;
  ~KeySlot();

  // Sets the key text. A null key or length <= 0 disables the slot: pages pass unchanged.
  void set(const void* key, int length);

  bool disabled() const { return disabled_; }
  Cipher cipher() const { return cipher_; }
  std::uint8_t prefixLength() const { return prefixLength_; }
  // Prefix length plus the number of key-material bytes taken (at most the key length); 0 when
  // disabled.
  std::uint16_t keyTextLength() const { return keyTextLength_; }
  // The prefix bytes followed by the expanded key (exactly the cipher's key length).
  const std::uint8_t* keyText() const { return keyText_; }
  const std::uint8_t* expandedKey() const { return keyText_ + prefixLength_; }

  // out[i] = in[i] XOR keystream[i] for i < n, for the page `pageNumber` with the given nonce
  // (nonceLength <= kMaxReserve). `in` and `out` may be the same buffer. Allocates nothing.
  void applyKeystream(std::uint32_t pageNumber, const std::uint8_t* nonce,
                      std::size_t nonceLength, const std::uint8_t* in, std::uint8_t* out,
                      std::size_t n) const;

 private:
  bool disabled_ = true;
  Cipher cipher_ = Cipher::Aes128;
  std::uint8_t prefixLength_ = 0;
  std::uint16_t keyTextLength_ = 0;
  std::uint8_t keyText_[kMaxPrefixLength + 256] = {};
  AesOfbCipher aes_;
};

// Page geometry as the database header states it.
struct PageLayout {
  std::uint32_t pageSize = 0;
  std::uint8_t reserve = 0;

  std::uint32_t usableSize() const { return pageSize - reserve; }
  // A page size SQLite can use (a power of two from 512 to 65536) and a nonce that fits.
  bool valid() const;
  // Reads the page size (bytes 16-17, big endian, 1 meaning 65536) and the reserved-bytes count
  // (byte 20) of a database header; the result is not valid() when the bytes make no sense.
  static PageLayout fromHeader(const std::uint8_t header[24]);
};

// Encrypts page `pageNumber` from `plain` into `out` (both layout.pageSize bytes, distinct), using
// `nonce` (layout.reserve bytes), which is stored in the reserved bytes of `out`.
void encryptPage(const KeySlot& key, const PageLayout& layout, std::uint32_t pageNumber,
                 const std::uint8_t* nonce, const std::uint8_t* plain, std::uint8_t* out);

// Decrypts page `pageNumber` in place; its nonce bytes stay as they are.
void decryptPage(const KeySlot& key, const PageLayout& layout, std::uint32_t pageNumber,
                 std::uint8_t* page);

// The codec state of one database file: the key for pages written (`writeKey`), the key for
// pages read and journalled (`readKey`; they differ only while the database is re-keyed), the page
// geometry and a page-sized work area allocated at first use.
class PageCodec {
 public:
  PageCodec() = default;
  PageCodec(const PageCodec&) = delete;
  PageCodec& operator=(const PageCodec&) = delete;
  ~PageCodec();

  KeySlot writeKey;
  KeySlot readKey;

  // Sets both keys.
  void setKey(const void* key, int length);
  // The reserved bytes a new database should get under the write key (4 when disabled).
  std::uint8_t wantedReserve() const;

  const PageLayout& layout() const { return layout_; }
  bool hasLayout() const { return layout_.pageSize != 0; }
  void setLayout(const PageLayout& layout) { layout_ = layout; }

  // Two page buffers of the current page size: [0] for reading whole pages, [1] for encrypted
  // output. Null when allocation failed (then it fails for good).
  std::uint8_t* workPage(int which);

  // Encrypts `plain` with writeKey and a fresh nonce into workPage(1) and returns it; null when
  // the work area cannot be allocated.
  const std::uint8_t* encrypt(std::uint32_t pageNumber, const std::uint8_t* plain);

  // Re-keying: pages written under a write key that differs from the read key are remembered,
  // so that reading them back uses the write key.
  void beginRekey(const void* key, int length);
  void endRekey(bool commit);
  bool writtenUnderWriteKey(std::uint32_t pageNumber) const;
  // Returns false when the page cannot be recorded (out of memory).
  bool noteWritten(std::uint32_t pageNumber);
  const KeySlot& keyForReading(std::uint32_t pageNumber) const;

 private:
  PageLayout layout_;
  std::uint8_t* work_ = nullptr;
  std::size_t workPageSize_ = 0;
  bool allocFailed_ = false;
  bool rekeying_ = false;
  std::uint8_t* rekeyed_ = nullptr;  // one bit per page number
  std::size_t rekeyedBytes_ = 0;
};

}  // namespace Kavo
