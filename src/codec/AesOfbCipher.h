// AES (FIPS-197, encryption direction only) in output-feedback mode: keystream block 0 is the
// encryption of the IV, block k the encryption of block k - 1. Encrypting and decrypting are the
// same operation. Uses Crypto++'s AES, which takes the CPU's AES instructions where present.
#pragma once

#include <cryptopp/aes.h>

#include <cstddef>
#include <cstdint>

namespace Kavo {

class AesOfbCipher {
 public:
  static constexpr std::size_t kBlockSize = 16;

  // Computes the key schedule; `length` is 16 (AES-128) or 32 (AES-256).
  void setKey(const std::uint8_t* key, std::size_t length);

  // out[i] = in[i] XOR keystream[i] for i < n. `in` and `out` may be the same buffer.
  // Allocates nothing: each keystream block is produced in a local block and XORed straight in.
  void apply(const std::uint8_t iv[kBlockSize], const std::uint8_t* in, std::uint8_t* out,
             std::size_t n) const;

  // The raw block cipher: out = AES(key, in).
  void encryptBlock(const std::uint8_t in[kBlockSize], std::uint8_t out[kBlockSize]) const;

 private:
  CryptoPP::AES::Encryption aes_;
};

}  // namespace Kavo
