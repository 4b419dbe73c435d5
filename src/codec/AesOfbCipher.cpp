/*
 * Applies AES in output-feedback mode to a buffer. Each keystream block is the encryption of the
 * previous one, starting from the IV, and is XORed into the data. Full blocks are XORed as two
 * 64-bit words and a short tail byte by byte.
 */
#include "codec/AesOfbCipher.h"

#include <cstring>

namespace Kavo {

void AesOfbCipher::setKey(const std::uint8_t* key, std::size_t length) {
  aes_.SetKey(key, length);
}

void AesOfbCipher::encryptBlock(const std::uint8_t in[kBlockSize],
                                std::uint8_t out[kBlockSize]) const {
  aes_.ProcessBlock(in, out);
}

void AesOfbCipher::apply(const std::uint8_t iv[kBlockSize], const std::uint8_t* in,
                         std::uint8_t* out, std::size_t n) const {
  alignas(16) std::uint8_t block[kBlockSize];
  std::memcpy(block, iv, kBlockSize);
  std::size_t pos = 0;
  for (; pos + kBlockSize <= n; pos += kBlockSize) {
    // The block is encrypted in place, turning the previous keystream block into the next one.
    aes_.ProcessBlock(block);
    std::uint64_t k0, k1, d0, d1;
    // memcpy reads the 64-bit words without alignment demands on in and out.
    std::memcpy(&k0, block, 8);
    std::memcpy(&k1, block + 8, 8);
    std::memcpy(&d0, in + pos, 8);
    std::memcpy(&d1, in + pos + 8, 8);
    d0 ^= k0;
    d1 ^= k1;
    std::memcpy(out + pos, &d0, 8);
    std::memcpy(out + pos + 8, &d1, 8);
  }
  // For n = 20 there is one full block, and the last 4 bytes use the first 4 bytes of the next
  // keystream block.
  if (pos < n) {
    aes_.ProcessBlock(block);
    for (std::size_t i = 0; pos + i < n; ++i) out[pos + i] = in[pos + i] ^ block[i];
  }
  // Clears the keystream from the stack before returning.
  std::memset(block, 0, sizeof block);
}

}  // namespace Kavo
